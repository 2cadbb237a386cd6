/*
 * Reads and builds "key=value;" texts in GBK bytes: one function cuts a value out, one strips a
 * value before it goes into a pair, and one writes the starting profile.
 */
#include "profile_text.h"

#include "common/gbk.h"
#include "common/text_codec.h"

namespace velko::demo {

std::string profileValue(std::string_view text, std::string_view key) {
  std::string needle = std::string(key) + "=";
  // The needle includes the '=', so a key that appears without one is not found.
  std::size_t p = gbktext::find(text, needle);
  if (p == std::string_view::npos) return {};
  std::size_t start = p + needle.size();
  std::size_t end = gbktext::findChar(text, ';', start);
  if (end == std::string_view::npos) end = text.size();
  return std::string(text.substr(start, end - start));
}

// GBK trail bytes start at 0x40, so a ';' (0x3B) or '=' (0x3D) is never half of a character and
// can be dropped byte by byte.
std::string pairSafe(std::string_view value) {
  std::string out;
  for (char c : value)
    if (c != ';' && c != '=') out += c;
  return out;
}

std::string defaultProfile(int icon, char gender) {
  std::string text = gbk(u8"头像=") + std::to_string(icon) + ";";
  for (const char8_t* key : {u8"真实姓名", u8"真实年龄", u8"个人说明"}) text += gbk(key) + "=;";
  text += gbk(u8"真实性别=") + (gender == 'f' ? "1" : "0") + ";";
  // These fields start as -1, not empty.
  for (const char8_t* key : {u8"生肖", u8"血型", u8"星座"}) text += gbk(key) + "=-1;";
  for (const char8_t* key : {u8"电子邮件", u8"邮政编码", u8"电话号码", u8"个人主页", u8"城市", u8"毕业学校"})
    text += gbk(key) + "=;";
  for (const char8_t* key : {u8"省份", u8"职业"}) text += gbk(key) + "=-1;";
  for (const char8_t* key : {u8"初恋年龄", u8"身高", u8"恋爱次数", u8"体重", u8"发型体型和容貌", u8"最喜欢的明星",
                             u8"理想中恋人的身高", u8"理想中恋人的体重", u8"其它交友说明"})
    text += gbk(key) + "=;";
  return text;
}

}  // namespace velko::demo
