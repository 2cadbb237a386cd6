// The banner: the settings file fetched again once a day, the picture when
// the settings ask for it or it is missing, both through the download queue.
#include "shell/banner_service.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>

#include "common/ini_file.h"
#include "common/settings_store.h"
#include "platform/calendar.h"
#include "support/fake_http_fetcher.h"
#include "support/manual_scheduler.h"
#include "support/temp_dir.h"

namespace velko {
namespace {

namespace fs = std::filesystem;

// Runs the banner service on a temporary folder with a fixed date, a fake fetcher and a real
// download queue. The service and the tests meet in the settings file ad.ini: its date decides
// whether it is fetched again, its redown flag whether the picture is, and the service writes both
// back. The tests write that file, call the service, and then compare the requests that reached
// the fetcher with what the file now says.
class FixedCalendar : public Calendar {
 public:
  LocalDate today() const override { return {2026, 3, 7}; }
};

class BannerServiceTest : public ::testing::Test {
 protected:
  // An output stream creates no folders, so img must exist before the tests write into it.
  BannerServiceTest() { fs::create_directories(dir.path() / "img"); }

  void writeFile(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
  fs::path adIni() const { return dir.path() / "img" / "ad.ini"; }
  fs::path picture() const { return dir.path() / "img" / "banner.gif"; }
  // Opens the file anew on each call, so it sees what the service has just written. The default
  // tells a missing key from an empty one.
  std::string down(const char* key) const { return IniFile(adIni()).getString("down", key, "<none>"); }

  test::TempDir dir;
  SettingsStore store{dir.path()};
  // Read while the store has no settings yet, so these are the built-in addresses. The queue and
  // the service below refer to the members above them, which fixes this order.
  WebAddresses addresses = LoadWebAddresses(store);
  test::ManualScheduler scheduler;
  test::FakeHttpFetcher fetcher;
  DownloadQueue queue{scheduler, fetcher};
  FixedCalendar calendar;
  BannerService banner{dir.path(), addresses, queue, calendar};
};

TEST_F(BannerServiceTest, TheBuiltInAddressesPointAtTheDemoWorldAndEachIsASetting) {
  EXPECT_EQ(addresses.bannerSettings, "http://127.0.0.1:6717/img/ad.ini");
  EXPECT_EQ(addresses.banner, "http://127.0.0.1:6717/img/banner.gif");
  store.WriteProfileString("Web", "BannerSettings", "http://example.org/ad.ini");
  store.WriteProfileString("Web", "Forum", "");  // empty: the built-in one
  // The fixture's addresses were read before the two settings were written, so they have to be
  // loaded again.
  WebAddresses changed = LoadWebAddresses(store);
  EXPECT_EQ(changed.bannerSettings, "http://example.org/ad.ini");
  EXPECT_EQ(changed.forum, "http://127.0.0.1:6717/bbs/");
  // Month and day are padded to two digits: 2026, 3, 7 gives 20260307, the form in which the file
  // keeps its date.
  EXPECT_EQ(banner.todayText(), "20260307");
}

TEST_F(BannerServiceTest, StartUpFetchesTheSettingsAgainUnlessTheyAreFromToday) {
  struct Case {
    const char* what;
    std::optional<std::string> file;  // nullopt: no file
    bool fetched;
  };
  const Case cases[] = {
      {"dated today", "[down]\ndate=20260307\nurl=keep\n", false},
      {"dated yesterday", "[down]\ndate=20260306\nurl=old\n", true},
      {"no date at all", "[down]\nurl=old\n", true},
      {"no file", std::nullopt, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case gets a fetcher and a queue of its own, so a download still open from the case
    // before neither counts nor holds up the next.
    test::FakeHttpFetcher caseFetcher;
    DownloadQueue caseQueue{scheduler, caseFetcher};
    BannerService caseBanner{dir.path(), addresses, caseQueue, calendar};
    // Clears what the previous case left; removing a file that is not there does nothing.
    fs::remove(adIni());
    if (c.file) writeFile(adIni(), *c.file);

    caseBanner.RefreshBannerSettings();

    if (c.fetched) {
      ASSERT_EQ(caseFetcher.requests().size(), 1u);
      EXPECT_EQ(caseFetcher.requests()[0].address, addresses.bannerSettings);
      EXPECT_EQ(caseFetcher.requests()[0].file, adIni());
      EXPECT_FALSE(fs::exists(adIni()));  // the stale file is gone until the new one arrives
    } else {
      EXPECT_TRUE(caseFetcher.requests().empty());
      // The marker text is still there, so a file from today is neither deleted nor rewritten.
      EXPECT_EQ(down("url"), "keep");
    }
  }
}

TEST_F(BannerServiceTest, RedownFetchesThePictureOnceAndTheDateIsAlwaysWritten) {
  writeFile(adIni(), "[down]\nredown=1\ngif=http://h/b.gif\nurl=http://h/click\ndate=20200101\n");
  // The return value is the address a click on the banner leads to, while gif is where the picture
  // comes from. With redown=1 the picture is asked for and the flag set to 0, so that the next
  // call does not ask again.
  EXPECT_EQ(banner.UpdateBanner(adIni()), "http://h/click");
  ASSERT_EQ(fetcher.requests().size(), 1u);
  EXPECT_EQ(fetcher.requests()[0].address, "http://h/b.gif");
  EXPECT_EQ(fetcher.requests()[0].file, picture());
  EXPECT_EQ(down("redown"), "0");
  EXPECT_EQ(down("date"), "20260307");
  // Ends the first download, so a request seen later is a new one.
  fetcher.answer(FetchResult::Written);

  // "0" with the picture present: nothing is fetched, the date still moves on.
  writeFile(picture(), "GIF89a");
  // The date is set back because the call before already wrote today's; without this the check
  // below would pass even if nothing were written.
  IniFile(adIni()).writeString("down", "date", "20200101");
  banner.UpdateBanner(adIni());
  EXPECT_EQ(fetcher.requests().size(), 1u);
  EXPECT_EQ(down("date"), "20260307");

  // "0" but the picture was deleted: fetched again.
  fs::remove(picture());
  banner.UpdateBanner(adIni());
  // One request from the first call and one from this one; the call in between added none.
  EXPECT_EQ(fetcher.requests().size(), 2u);
}

TEST_F(BannerServiceTest, AnEmptySettingsFileGivesTheBuiltInPictureAndHomePage) {
  // The file is not even created here, so every key is missing: url falls back to the home page
  // and gif to the built-in picture.
  EXPECT_EQ(banner.UpdateBanner(adIni()), addresses.home);
  ASSERT_EQ(fetcher.requests().size(), 1u);
  EXPECT_EQ(fetcher.requests()[0].address, addresses.banner);  // "redown" defaults to 1
}

TEST_F(BannerServiceTest, AMissingPictureShowsTheFallbackAndAsksForTheDownload) {
  writeFile(adIni(), "[down]\nredown=0\n");
  EXPECT_EQ(banner.BannerPicture(adIni()), dir.path() / "img" / "banner1.gif");
  // The wish for a download goes into the file: redown turns from 0 to 1, the value on which
  // UpdateBanner fetches the picture.
  EXPECT_EQ(down("redown"), "1");
  writeFile(picture(), "GIF89a");
  // Set back to 0, so the last check can show that a picture on disk leaves the flag alone.
  IniFile(adIni()).writeString("down", "redown", "0");
  EXPECT_EQ(banner.BannerPicture(adIni()), picture());
  EXPECT_EQ(down("redown"), "0");
}

}  // namespace
}  // namespace velko
