#include "sites/server_info.h"

#include <gtest/gtest.h>

#include <string>

#include "common/ini_file.h"
#include "common/text_codec.h"
#include "support/temp_dir.h"

namespace velko {
namespace {

using namespace std::string_literals;

TEST(ServerInfo, FormatsEachVariableOnceWithItsValues) {
  const ServerVariableList variables = {{"NAME", "\xE4\xB9\x8C\xE5\xB0\x94"},  // UTF-8 乌尔
                                        {"PLAYERS", "3"},
                                        {"CODEBASE", "LPC"},
                                        {"CODEBASE", "Custom"},
                                        {"INTRO", "a\r\nb\x1B[31m"},
                                        {"GBK", gbk(u8"侠客")}};
  EXPECT_EQ(FormatServerInfo(variables), gbk(u8"NAME: 乌尔") + "\r\nPLAYERS: 3\r\nCODEBASE: LPC, Custom\r\n" +
                                             "INTRO: a  b [31m\r\nGBK: " + gbk(u8"侠客"));
}

// A hostile server cannot make the stored text long: values, names and the
// whole are bounded, and a cut never splits a character.
TEST(ServerInfo, BoundsWhatAServerSends) {
  ServerVariableList many;
  for (int i = 0; i < 500; ++i) many.emplace_back("V" + std::to_string(i), std::string(1000, 'x'));
  const std::string text = FormatServerInfo(many);
  EXPECT_LE(text.size(), 900u);
  EXPECT_GT(text.size(), 500u);
  // 199 bytes and a two-byte character: the value keeps the 199.
  EXPECT_EQ(FormatServerInfo({{"N", std::string(199, 'a') + gbk(u8"中")}}), "N: " + std::string(199, 'a'));
}

TEST(ServerInfo, IsKeptInTheSitesSectionBesideItsOwnKeys) {
  test::TempDir dir;
  IniFile list(dir.path() / "mud.dat");
  ASSERT_TRUE(list.writeString("Ulmaren", "intro", "hello"));
  const std::string text = "NAME: x\r\nPLAYERS: 2";
  ASSERT_TRUE(SaveServerInfo(list, "Ulmaren", text));
  EXPECT_EQ(LoadServerInfo(list, "Ulmaren"), text);
  EXPECT_EQ(list.getString("Ulmaren", "intro", "", 100), "hello");
  EXPECT_EQ(LoadServerInfo(list, "Other"), "");
  EXPECT_FALSE(SaveServerInfo(list, "", text));
}

}  // namespace
}  // namespace velko
