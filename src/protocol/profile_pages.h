#pragma once
// A player's profile as its three pages: the personal data, the contact data
// and the private data. The profile text is the three parts one after the
// other, each a run of key=value; pairs in a fixed order. A choice is the
// number of the chosen drop-down entry, -1 for none.

#include <string>
#include <string_view>

namespace velko {

// "个人资料".
struct PersonalPage {
  std::string icon;         // "头像": digits, or an icon name
  std::string realName;     // "真实姓名"
  std::string realAge;      // "真实年龄"
  std::string description;  // "个人说明": lines ended by CR LF ("$$" in the profile text)
  int gender = -1;          // "真实性别"
  int zodiac = -1;          // "生肖"
  int bloodType = -1;       // "血型"
  int starSign = -1;        // "星座"

  void parse(std::string_view profile);
  std::string build() const;
};

// "联系方法".
struct ContactPage {
  std::string email;     // "电子邮件"
  std::string postcode;  // "邮政编码"
  std::string phone;     // "电话号码"
  std::string homepage;  // "个人主页"
  std::string city;      // "城市"
  std::string school;    // "毕业学校"
  int province = -1;     // "省份"
  int occupation = -1;   // "职业"

  void parse(std::string_view profile);
  std::string build() const;
};

// "纯私人资料".
struct PrivatePage {
  std::string firstLoveAge;   // "初恋年龄"
  std::string height;         // "身高"
  std::string loveCount;      // "恋爱次数"
  std::string weight;         // "体重"
  std::string looks;          // "发型体型和容貌"
  std::string favouriteStar;  // "最喜欢的明星"
  std::string idealHeight;    // "理想中恋人的身高"
  std::string idealWeight;    // "理想中恋人的体重"
  std::string friendNote;     // "其它交友说明"

  void parse(std::string_view profile);
  std::string build() const;
};

struct ProfilePages {
  PersonalPage personal;
  ContactPage contact;
  PrivatePage privateData;

  void parse(std::string_view profile);
  // The profile text: the three builds one after the other.
  std::string build() const;
};

// The number of a choice value: -1 when it is empty or not a number.
int ParseProfileChoice(std::string_view value);

}  // namespace velko
