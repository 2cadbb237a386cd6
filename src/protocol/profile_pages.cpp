/*
 * Turns the profile text into the fields of the three pages and back. Reading looks each key up in
 * the whole text, so a page finds its own pairs wherever its part begins; a missing key gives an
 * empty string or -1. Writing chains the pairs through PairWriter, and the order of those calls is
 * the order in the text.
 */
#include "protocol/profile_pages.h"

#include <charconv>

#include "common/gbk.h"
#include "common/text_codec.h"
#include "protocol/profile_sanitize.h"
#include "protocol/profile_value.h"

namespace velko {
namespace {

// Writes the pairs of one page: every text value sanitized, every choice as its number.
class PairWriter {
 public:
  // Only the value is sanitized, since it may hold a ";" or "=" that would break the pairs. The
  // key is a UTF-8 literal turned into GBK, the same way value() makes it for the lookup.
  PairWriter& text(const char8_t* key, const std::string& value) {
    m_out += gbk(key) + "=" + SanitizeProfileValue(value) + ";";
    return *this;
  }
  PairWriter& choice(const char8_t* key, int value) {
    m_out += gbk(key) + "=" + std::to_string(value) + ";";
    return *this;
  }
  // A copy, because the builds call this on a temporary PairWriter that is gone after their return
  // statement.
  std::string str() const { return m_out; }

 private:
  std::string m_out;
};

std::string value(std::string_view profile, const char8_t* key) { return GetProfileValue(profile, gbk(key)); }
int choice(std::string_view profile, const char8_t* key) { return ParseProfileChoice(value(profile, key)); }

}  // namespace

// The whole value must be one number that fits an int: "12" gives 12, while "12a", " 3" and an
// overflowing number give -1.
int ParseProfileChoice(std::string_view value) {
  int number = -1;
  const char* end = value.data() + value.size();
  const auto [ptr, ec] = std::from_chars(value.data(), end, number);
  if (value.empty() || ec != std::errc() || ptr != end) return -1;
  return number;
}

void PersonalPage::parse(std::string_view profile) {
  icon = value(profile, u8"头像");
  realName = value(profile, u8"真实姓名");
  realAge = value(profile, u8"真实年龄");
  // build() writes the CR LF back unchanged; BuildProfileCommand folds it to "$$" for the server.
  // A text kept with CR LF therefore parses to the same description.
  description = gbktext::replaceAll(value(profile, u8"个人说明"), "$$", "\r\n");
  gender = choice(profile, u8"真实性别");
  zodiac = choice(profile, u8"生肖");
  bloodType = choice(profile, u8"血型");
  starSign = choice(profile, u8"星座");
}

std::string PersonalPage::build() const {
  return PairWriter()
      .text(u8"头像", icon)
      .text(u8"真实姓名", realName)
      .text(u8"真实年龄", realAge)
      .text(u8"个人说明", description)
      .choice(u8"真实性别", gender)
      .choice(u8"生肖", zodiac)
      .choice(u8"血型", bloodType)
      .choice(u8"星座", starSign)
      .str();
}

void ContactPage::parse(std::string_view profile) {
  email = value(profile, u8"电子邮件");
  postcode = value(profile, u8"邮政编码");
  phone = value(profile, u8"电话号码");
  homepage = value(profile, u8"个人主页");
  city = value(profile, u8"城市");
  school = value(profile, u8"毕业学校");
  province = choice(profile, u8"省份");
  occupation = choice(profile, u8"职业");
}

std::string ContactPage::build() const {
  return PairWriter()
      .text(u8"电子邮件", email)
      .text(u8"邮政编码", postcode)
      .text(u8"电话号码", phone)
      .text(u8"个人主页", homepage)
      .text(u8"城市", city)
      .text(u8"毕业学校", school)
      .choice(u8"省份", province)
      .choice(u8"职业", occupation)
      .str();
}

void PrivatePage::parse(std::string_view profile) {
  firstLoveAge = value(profile, u8"初恋年龄");
  height = value(profile, u8"身高");
  loveCount = value(profile, u8"恋爱次数");
  weight = value(profile, u8"体重");
  looks = value(profile, u8"发型体型和容貌");
  favouriteStar = value(profile, u8"最喜欢的明星");
  idealHeight = value(profile, u8"理想中恋人的身高");
  idealWeight = value(profile, u8"理想中恋人的体重");
  friendNote = value(profile, u8"其它交友说明");
}

// The order matters for reading: the lookup takes the first "身高=", which is also the tail of
// "理想中恋人的身高=". The player's own height and weight must therefore stand before the two ideal ones.
std::string PrivatePage::build() const {
  return PairWriter()
      .text(u8"初恋年龄", firstLoveAge)
      .text(u8"身高", height)
      .text(u8"恋爱次数", loveCount)
      .text(u8"体重", weight)
      .text(u8"发型体型和容貌", looks)
      .text(u8"最喜欢的明星", favouriteStar)
      .text(u8"理想中恋人的身高", idealHeight)
      .text(u8"理想中恋人的体重", idealWeight)
      .text(u8"其它交友说明", friendNote)
      .str();
}

void ProfilePages::parse(std::string_view profile) {
  personal.parse(profile);
  contact.parse(profile);
  privateData.parse(profile);
}

std::string ProfilePages::build() const { return personal.build() + contact.build() + privateData.build(); }

}  // namespace velko
