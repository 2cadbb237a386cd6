// The player's own profile: taking over a text, "selfinfo.dat", and the
// server's profile message.
#include "protocol/profile_store.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "common/text_codec.h"
#include "protocol/profile_icons.h"
#include "protocol/profile_messages.h"
#include "protocol/profile_viewer.h"
#include "protocol/server_message.h"
#include "support/temp_dir.h"

namespace velko {
namespace {

namespace fs = std::filesystem;

// Acts as the profile viewer too, so HandleProfileText can be given the fixture itself. The order
// of the members matters: dir and site must exist before icons and store, which are built from
// them, and changes before the connection that counts into it.
struct ProfileStoreTest : ::testing::Test, ProfileViewer {
  test::TempDir dir;
  SiteRecord site;
  std::vector<int> downloads;
  std::vector<std::string> shown;
  ProfileIcons icons{dir.path(), [this](int n) { downloads.push_back(n); }};
  ProfileStore store{site, dir.path(), kKey, icons};
  int changes = 0;
  Connection watch = store.onChanged().connect([this] { ++changes; });

  static constexpr const char* kKey = "Abcd1234";
  static std::string profile() { return gbk(u8"头像=7;真实姓名=张三;个人说明=一$$二;真实性别=0;身高=170;省份=2;"); }

  // The user is set after the store was built, so the store has to read the name from the site
  // when it needs the path, not at construction.
  ProfileStoreTest() { site.user = "zhang"; }
  void showOtherProfile(const std::string& text) override { shown.push_back(text); }
  // Reads in binary mode, so the sizes compared below are the bytes on disk.
  static std::string fileBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
};

TEST_F(ProfileStoreTest, ATextIsParsedIntoThePagesAndTheSite) {
  EXPECT_TRUE(store.SetProfileText(profile()));
  EXPECT_EQ(store.profileText(), profile());
  EXPECT_EQ(store.pages().personal.realName, gbk(u8"张三"));
  // The "$$" of the wire form becomes CR LF in the page, while profileText() keeps the text as it
  // came.
  EXPECT_EQ(store.pages().personal.description, gbk(u8"一") + "\r\n" + gbk(u8"二"));
  EXPECT_EQ(store.pages().contact.province, 2);
  EXPECT_EQ(site.ownGender, 1);  // entry 0 is 男
  EXPECT_EQ(downloads, std::vector<int>{7});
  EXPECT_EQ(changes, 1);

  // The gender is an index into the choice list and the site's value runs the other way: entry 0
  // gives 1, entry 1 gives 0.
  EXPECT_TRUE(store.SetProfileText(gbk(u8"真实性别=1;")));
  EXPECT_EQ(site.ownGender, 0);
  EXPECT_FALSE(store.SetProfileText(""));  // an empty text changes nothing
  EXPECT_EQ(store.profileText(), gbk(u8"真实性别=1;"));
  EXPECT_EQ(changes, 2);
}

TEST_F(ProfileStoreTest, SelfInfoHoldsTwiceTheBytesAndReadsBack) {
  // With no profile text there is nothing to save, and no file is created either.
  EXPECT_EQ(store.SaveSelfInfo(), SelfInfoResult::Empty);
  EXPECT_FALSE(fs::exists(store.selfInfoFile()));

  store.SetProfileText(profile());
  ASSERT_EQ(store.SaveSelfInfo(), SelfInfoResult::Done);
  EXPECT_EQ(store.selfInfoFile(), dir.path() / "qqdat" / "zhang" / "selfinfo.dat");
  EXPECT_EQ(fileBytes(store.selfInfoFile()).size(), 2 * profile().size());
  EXPECT_EQ(fileBytes(store.selfInfoFile()).find(gbk(u8"张三")), std::string::npos);
  // Exactly one directory entry means that the save leaves no temporary file beside the profile.
  EXPECT_EQ(std::distance(fs::directory_iterator(store.selfInfoFile().parent_path()), fs::directory_iterator()), 1);

  // A new site record and a new store on the same folder and key stand for the next start: what
  // they know can come only from the file.
  SiteRecord nextRun;
  nextRun.user = "zhang";
  ProfileStore later(nextRun, dir.path(), kKey, icons);
  EXPECT_EQ(later.LoadSelfInfo(), SelfInfoResult::Done);
  EXPECT_EQ(later.profileText(), profile());
  EXPECT_EQ(later.pages().personal.realName, gbk(u8"张三"));

  // A shorter profile replaces the file whole.
  store.SetProfileText("a=1;");
  // Four bytes scramble to eight. A larger size would mean that the tail of the longer profile had
  // survived.
  ASSERT_EQ(store.SaveSelfInfo(), SelfInfoResult::Done);
  EXPECT_EQ(fileBytes(store.selfInfoFile()).size(), 8u);
}

TEST_F(ProfileStoreTest, AMissingOrDamagedFileLeavesThePages) {
  store.SetProfileText(profile());
  EXPECT_EQ(store.LoadSelfInfo(), SelfInfoResult::Missing);
  fs::create_directories(store.selfInfoFile().parent_path());
  // These 13 bytes are an odd length, which two symbols per byte can never give, so the file
  // counts as damaged.
  std::ofstream(store.selfInfoFile()) << "not scrambled";
  EXPECT_EQ(store.LoadSelfInfo(), SelfInfoResult::Damaged);
  // A file of zero bytes is reported as Empty, not Damaged, just as UnscrambleText accepts an
  // empty text.
  std::ofstream(store.selfInfoFile(), std::ios::trunc).close();
  EXPECT_EQ(store.LoadSelfInfo(), SelfInfoResult::Empty);
  EXPECT_EQ(store.profileText(), profile());
  // The one change is the first SetProfileText; a load that fails must not signal.
  EXPECT_EQ(changes, 1);
}

TEST_F(ProfileStoreTest, AHostileUserNameStaysInQqdat) {
  // The names hold separators, a lead byte followed by "/" or NUL, a drive colon, the parent
  // folder and nothing at all. The length 6 keeps the bytes after the NUL.
  const std::string names[] = {"../x", "a/b", "\x81/..", std::string("ab\x81\0cd", 6), "C:x", "..", ""};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    site.user = name;
    const fs::path file = store.selfInfoFile();
    EXPECT_EQ(file.parent_path().parent_path(), dir.path() / "qqdat");
    // The normalised path is needed for "..": "qqdat/../selfinfo.dat" passes the check above, as
    // its grandparent reads "qqdat", but normalised it lies outside that folder.
    EXPECT_EQ(file.lexically_normal().parent_path().parent_path(), dir.path() / "qqdat");
    store.SetProfileText(profile());
    EXPECT_EQ(store.SaveSelfInfo(), SelfInfoResult::Done);
    EXPECT_TRUE(fs::exists(file));
  }
}

TEST_F(ProfileStoreTest, TheServersOwnProfileIsSavedAndAnothersShown) {
  // Digit '0' is the player's own profile: it is applied and saved in the same call. Digit '1'
  // goes to the viewer and leaves the store alone; '2' does neither.
  HandleProfileText(ProfileText{'0', profile()}, store, *this);
  EXPECT_EQ(store.profileText(), profile());
  EXPECT_TRUE(fs::exists(store.selfInfoFile()));

  HandleProfileText(ProfileText{'1', gbk(u8"真实姓名=李四;")}, store, *this);
  HandleProfileText(ProfileText{'2', "x=1;"}, store, *this);
  HandleProfileText(ProfileText{'0', ""}, store, *this);  // neither applied nor saved
  EXPECT_EQ(shown, std::vector<std::string>{gbk(u8"真实姓名=李四;")});
  EXPECT_EQ(store.profileText(), profile());
  EXPECT_EQ(changes, 1);
}

}  // namespace
}  // namespace velko
