// "修改": the two commands at once, the save half a second later.
#include "protocol/profile_sender.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "common/text_codec.h"
#include "platform/roles/command_sink.h"
#include "protocol/profile_icons.h"
#include "protocol/profile_store.h"
#include "support/manual_scheduler.h"
#include "support/temp_dir.h"

namespace velko {
namespace {

// Keeps the commands in order and marks the echoed ones, so a plain entry proves that echo was
// off.
struct RecordingSink : CommandSink {
  std::vector<std::string> sent;
  void SendCommand(const std::string& text, bool echo) override { sent.push_back((echo ? "echo " : "") + text); }
};

TEST(ProfileSender, SendsBothCommandsThenSavesAfterThePause) {
  test::TempDir dir;
  test::ManualScheduler clock;
  RecordingSink sink;
  SiteRecord site;
  site.user = "zhang";
  ProfileIcons icons(dir.path(), {});
  ProfileStore store(site, dir.path(), "Abcd1234", icons);
  ProfileSender sender(sink, clock, store);
  std::vector<bool> pausing;
  Connection watch = sender.onPausing().connect([&](bool on) { pausing.push_back(on); });

  ProfilePages pages;
  pages.personal.icon = "12";
  pages.personal.description = "a\r\nb";
  sender.send(pages);

  ASSERT_EQ(sink.sent.size(), 2u);
  // The four bytes of "a\r\nb" become "a$$b" on the wire, since a line break would end the command
  // early. The pages' own build() keeps the CR LF.
  const std::string sentText = pages.build().replace(pages.build().find("a\r\nb"), 4, "a$$b");
  EXPECT_EQ(sink.sent[0], "qqinfo set " + sentText);  // no echo, one line
  EXPECT_EQ(sink.sent[1], "icon 12");
  EXPECT_EQ(store.profileText(), pages.build());  // the sheet keeps the text it sent
  EXPECT_TRUE(sender.pausing());

  // Nothing runs until the test moves the clock. One millisecond short of the pause the file must
  // still be absent; the last one triggers the save and ends the pause.
  clock.advance(ProfileSender::pauseMs - 1);
  EXPECT_FALSE(std::filesystem::exists(store.selfInfoFile()));
  clock.advance(1);
  EXPECT_TRUE(std::filesystem::exists(store.selfInfoFile()));
  EXPECT_FALSE(sender.pausing());
  // The signal fires once when the pause starts and once when it ends, with no repeats.
  EXPECT_EQ(pausing, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace velko
