// The picture file of an icon text, and when it is downloaded.
#include "protocol/profile_icons.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "common/text_codec.h"
#include "support/temp_dir.h"

namespace velko {
namespace {

namespace fs = std::filesystem;

TEST(ProfileIcons, ANumberIsAnIconDownloadAndANameAPictureOfTheImgFolder) {
  // The folder need not exist, as the function only works out a path.
  const fs::path home = "/velko";
  struct Case {
    std::string icon;
    fs::path file;
  };
  // The text gets "0000" in front and its last five characters are tested: "2159" becomes "02159",
  // a number. "x12345" loses its x in the cut and is a number too, while "7a" still holds a letter
  // and is used whole as a picture name.
  const Case cases[] = {
      {"7", home / "Icon" / "_00007.gif"},
      {"00007", home / "Icon" / "_00007.gif"},
      {"2159", home / "Icon" / "_02159.gif"},
      {"123456", home / "Icon" / "_23456.gif"},  // cut to its last five characters
      {"x12345", home / "Icon" / "_12345.gif"},
      {"abc", home / "img" / "icon" / "abc.gif"},
      {"7a", home / "img" / "icon" / "7a.gif"},
      {gbk(u8"龙"), home / "img" / "icon" / "龙.gif"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.icon);
    EXPECT_EQ(ProfileIconFile(home, c.icon), c.file);
  }
}

TEST(ProfileIcons, AHostileNameStaysInItsFolder) {
  const fs::path home = "/velko";
  // The explicit lengths keep the zero bytes, where a plain literal would end.
  const std::string names[] = {"../x", "a/b", "\x81/..", std::string("ab\x81\0cd", 6), "C:x",
                               "..",   ".",   "\\..\\x", std::string("\x81\0", 2)};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const fs::path file = ProfileIconFile(home, name);
    EXPECT_EQ(file.parent_path(), home / "img" / "icon");
    const std::string leaf = file.filename().string();
    EXPECT_EQ(leaf.find('/'), std::string::npos);
    EXPECT_EQ(leaf.find('\0'), std::string::npos);
    EXPECT_NE(leaf, "..");
    // Normalizing resolves any ".." left in the path, so a name that climbs out would show another
    // parent here.
    EXPECT_EQ(file.lexically_normal().parent_path(), home / "img" / "icon");
  }
  EXPECT_EQ(ProfileIconFile(home, "").parent_path(), home / "Icon");  // "0000" and nothing: icon 0
}

TEST(ProfileIcons, OnlyAMissingNumberedIconIsDownloaded) {
  test::TempDir dir;
  std::vector<int> asked;
  // The callback only notes the number, so nothing is fetched and no file appears.
  ProfileIcons icons(dir.path(), [&](int n) { asked.push_back(n); });
  fs::create_directories(dir.path() / "Icon");
  std::ofstream(dir.path() / "Icon" / "_00008.gif") << "GIF89a";

  // True means that the download was asked for, not that the picture is there.
  EXPECT_TRUE(icons.ensure("7"));
  EXPECT_FALSE(icons.ensure("8"));    // there already
  EXPECT_FALSE(icons.ensure("abc"));  // a name has no number to fetch
  // The number arrives without its leading zeros, and the two refused texts asked for nothing.
  EXPECT_EQ(asked, std::vector<int>{7});
}

}  // namespace
}  // namespace velko
