// The profile's pages: the text the server gets for what the player typed,
// and what the player sees again when the server returns it.
#include "protocol/profile_pages.h"

#include <gtest/gtest.h>

#include "common/text_codec.h"
#include "protocol/profile_sanitize.h"
#include "protocol/profile_sender.h"

namespace velko {
namespace {

// The profile text the server returns for a "qqinfo set" command: what followed the command word.
std::string returnedBy(const ProfileCommand& command) {
  return command.message.substr(std::string("qqinfo set ").size());
}

ProfilePages filledPages() {
  ProfilePages pages;
  pages.personal.icon = "7";
  pages.personal.realName = gbk(u8"张三");
  pages.personal.realAge = "20";
  pages.personal.description = "a";
  pages.personal.gender = 1;
  pages.personal.zodiac = 11;
  pages.personal.bloodType = 3;
  pages.contact.city = gbk(u8"杭州");
  pages.contact.province = 33;
  pages.privateData.height = "170";
  pages.privateData.weight = "60";
  return pages;
}

TEST(ProfilePages, TheBuildIsTheThreeFormatsInOrder) {
  const std::string expected =
      gbk(u8"头像=7;真实姓名=张三;真实年龄=20;个人说明=a;真实性别=1;生肖=11;血型=3;星座=-1;"
          u8"电子邮件=;邮政编码=;电话号码=;个人主页=;城市=杭州;毕业学校=;省份=33;职业=-1;"
          u8"初恋年龄=;身高=170;恋爱次数=;体重=60;发型体型和容貌=;最喜欢的明星=;理想中恋人的身高=;"
          u8"理想中恋人的体重=;其它交友说明=;");
  EXPECT_EQ(filledPages().build(), expected);
  const ProfileCommand command = BuildProfileCommand(filledPages());
  EXPECT_EQ(command.message, "qqinfo set " + expected);
  EXPECT_EQ(command.profileText, expected);

  ProfilePages back;
  back.parse(expected);
  EXPECT_EQ(back.build(), expected);
}

TEST(ProfilePages, WhatThePlayerTypedComesBackFromTheServer) {
  ProfilePages pages = filledPages();
  pages.personal.description = gbk(u8"第一行") + "\r\n" + gbk(u8"身高=1") + "\r\n";
  pages.personal.realName = "a;b'c\"d=e";
  pages.privateData.looks = "x\\y";
  pages.contact.email = "a'b";

  const ProfileCommand command = BuildProfileCommand(pages);
  EXPECT_EQ(command.message.find('\r'), std::string::npos);
  EXPECT_EQ(command.message.find('\n'), std::string::npos);
  EXPECT_NE(command.message.find(gbk(u8"个人说明=第一行$$身高＝1$$;")), std::string::npos);

  ProfilePages back;
  back.parse(returnedBy(command));
  EXPECT_EQ(back.personal.description, gbk(u8"第一行") + "\r\n" + gbk(u8"身高＝1") + "\r\n");
  EXPECT_EQ(back.personal.realName, gbk(u8"a；b‘c＂d＝e"));
  EXPECT_EQ(back.contact.email, gbk(u8"a‘b"));
  EXPECT_EQ(back.privateData.looks, gbk(u8"x、y"));
  // The height is not the one inside the description, nor the ideal partner's.
  EXPECT_EQ(back.privateData.height, "170");
  EXPECT_EQ(back.privateData.weight, "60");
  EXPECT_EQ(back.privateData.idealHeight, "");
  EXPECT_EQ(back.personal.gender, 1);
  EXPECT_EQ(back.contact.province, 33);
  EXPECT_EQ(back.contact.occupation, -1);
}

TEST(ProfilePages, TheSecondByteOfACharacterIsNeverReplaced) {
  // 0x5C ('\\') and 0x27 are no second bytes, but 0x5C is: "\x81\x5C" is one character.
  const std::string name = std::string("\x81\x5C") + "\\" + "\x81\x5C";
  ProfilePages pages;
  pages.personal.realName = name;
  const ProfileCommand command = BuildProfileCommand(pages);
  EXPECT_NE(command.message.find("=\x81\x5C" + gbk(u8"、") + "\x81\x5C;"), std::string::npos);
  EXPECT_EQ(SanitizeProfileValue("\x81=;"), std::string("\x81") + gbk(u8"＝；"));  // a lone lead byte
}

TEST(ProfilePages, AMissingOrBrokenChoiceIsNone) {
  struct Case {
    std::string text;
    int province;
  };
  const Case cases[] = {
      {gbk(u8"城市=杭州;职业=2;"), -1},  // no 省份 at all
      {gbk(u8"省份=;"), -1},
      {gbk(u8"省份=abc;"), -1},
      {gbk(u8"省份=3x;"), -1},
      {gbk(u8"省份=-1;"), -1},
      {gbk(u8"省份=12;"), 12},
      {gbk(u8"省份=5"), 5},  // the last pair without its ";"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(gbkToUtf8(c.text));
    ContactPage page;
    page.province = 7;
    page.parse(c.text);
    EXPECT_EQ(page.province, c.province);
  }
}

}  // namespace
}  // namespace velko
