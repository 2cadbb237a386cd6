// Player icons: where each is fetched from and written to, the fallback
// address, and a number or address that cannot make a record.
#include "shell/icon_downloads.h"

#include <gtest/gtest.h>

#include "common/settings_store.h"
#include "shell/program_settings.h"
#include "support/fake_http_fetcher.h"
#include "support/manual_scheduler.h"
#include "support/temp_dir.h"

namespace velko {
namespace {

// icons is built last because it refers to site, store and queue. Tests change site after that,
// and DownloadIcon must use the address as it stands at the time of the call.
class IconDownloadsTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  SettingsStore store{dir.path()};
  SiteRecord site;
  test::ManualScheduler scheduler;
  test::FakeHttpFetcher fetcher;
  DownloadQueue queue{scheduler, fetcher};
  IconDownloads icons{site, store, queue};
};

TEST_F(IconDownloadsTest, IconNIsFetchedFromTheSiteAddressIntoTheIconFolder) {
  site.downloadAddress = "mud.example.net:8080/face/";
  ASSERT_EQ(icons.DownloadIcon(42), QueueOutcome::Queued);
  ASSERT_EQ(fetcher.requests().size(), 1u);
  EXPECT_EQ(fetcher.requests()[0].address, "http://mud.example.net:8080/face/_00042.gif");
  EXPECT_EQ(fetcher.requests()[0].file, dir.path() / "Icon" / "_00042.gif");
  // An address that is long enough must stay as the site gave it.
  EXPECT_EQ(site.downloadAddress.str(), "mud.example.net:8080/face/");
}

// An address under 7 bytes is replaced, first by the setting and, if that is too short as well, by
// the built-in address.
TEST_F(IconDownloadsTest, AShortSiteAddressIsReplacedByTheFallbackSetting) {
  struct Case {
    const char* siteAddress;
    const char* setting;  // nullptr: not set
    const char* used;
  };
  const Case cases[] = {
      {"", nullptr, kBuiltInDownloadAddress},
      {"a.b/c/", nullptr, kBuiltInDownloadAddress},  // 6 bytes
      {"a.b/cd/", nullptr, "a.b/cd/"},               // 7 bytes: kept
      {"", "icons.example.net/i/", "icons.example.net/i/"},
      {"", "x/", kBuiltInDownloadAddress},  // a setting too short to name a server
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.siteAddress);
    test::TempDir folder;
    SettingsStore settings(folder.path());
    // A null row leaves the key unwritten, which is how a missing setting is told from one that is
    // merely too short.
    if (c.setting) settings.WriteProfileString("Download", "FallbackUrl", c.setting);
    SiteRecord record;
    record.downloadAddress = c.siteAddress;
    test::ManualScheduler clock;
    test::FakeHttpFetcher http;
    DownloadQueue q(clock, http);
    IconDownloads downloads(record, settings, q);
    downloads.DownloadIcon(7);
    // The replacement is stored in the record itself, not just used for this one request.
    EXPECT_EQ(record.downloadAddress.str(), c.used);
    ASSERT_EQ(http.requests().size(), 1u);
    EXPECT_EQ(http.requests()[0].address, "http://" + std::string(c.used) + "_00007.gif");
  }
  EXPECT_STREQ(kBuiltInDownloadAddress, "127.0.0.1:6717/icon/");
}

TEST_F(IconDownloadsTest, AnIconIsQueuedOnceAndAgainAfterItsRecordIsGone) {
  site.downloadAddress = "127.0.0.1:6717/icon/";
  icons.DownloadIcon(5);
  icons.DownloadIcon(6);
  // Icon 5 is in flight and icon 6 is waiting; both states count as queued, so neither gets a
  // second record.
  EXPECT_EQ(icons.DownloadIcon(5), QueueOutcome::AlreadyQueued);
  EXPECT_EQ(icons.DownloadIcon(6), QueueOutcome::AlreadyQueued);
  EXPECT_EQ(queue.records().size(), 2u);
  // This answers the run for icon 5 and removes its record, so that number alone is free again.
  fetcher.answer(FetchResult::Written);
  EXPECT_EQ(icons.DownloadIcon(5), QueueOutcome::Queued);
}

TEST_F(IconDownloadsTest, NumbersAndAddressesThatMakeNoRecord) {
  site.downloadAddress = std::string(62, 'a');  // "http://" + 62 + "_NNNNN.gif" is 79 bytes
  EXPECT_EQ(icons.DownloadIcon(99999), QueueOutcome::Queued);
  // One byte more makes 7 + 63 + 10 = 80, over the limit of 79 for a record's address.
  site.downloadAddress = std::string(63, 'a');
  EXPECT_EQ(icons.DownloadIcon(2), QueueOutcome::TooLong);
  EXPECT_EQ(icons.DownloadIcon(-1), QueueOutcome::Ignored);
  // 99999 is the last number that fits the five digits of the file name; anything above it is
  // ignored before an address is made.
  EXPECT_EQ(icons.DownloadIcon(100000), QueueOutcome::Ignored);
  EXPECT_EQ(fetcher.requests().size(), 1u);
}

}  // namespace
}  // namespace velko
