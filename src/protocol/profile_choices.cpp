/*
 * Supplies the fixed texts a player can choose from in a profile, as GBK strings made from the
 * UTF-8 literals here. The lists are function-local statics: the first call converts all six,
 * whichever is asked for, and later calls just pick one. The references handed out stay valid
 * until the program ends.
 */
#include "protocol/profile_choices.h"

#include <initializer_list>

#include "common/text_codec.h"

namespace velko {
namespace {

std::vector<std::string> entries(std::initializer_list<const char8_t*> utf8) {
  std::vector<std::string> out;
  for (const char8_t* text : utf8) out.push_back(gbk(text));
  return out;
}

}  // namespace

// The order written here is the order callers get, so inserting or moving a text shifts the index
// of those after it: "B" is entry 1 of the blood types and "AB" entry 3.
const std::vector<std::string>& ProfileChoiceEntries(ProfileChoice choice) {
  static const std::vector<std::string> gender = entries({u8"男", u8"女"});
  static const std::vector<std::string> zodiac =
      entries({u8"鼠", u8"牛", u8"虎", u8"兔", u8"龙", u8"蛇", u8"马", u8"羊", u8"猴", u8"鸡", u8"狗", u8"猪"});
  static const std::vector<std::string> bloodType = entries({u8"A", u8"B", u8"O", u8"AB", u8"其他"});
  static const std::vector<std::string> starSign =
      entries({u8"水瓶座", u8"双鱼座", u8"牡羊座", u8"金牛座", u8"双子座", u8"巨蟹座", u8"狮子座", u8"处女座",
               u8"天秤座", u8"天蝎座", u8"射手座", u8"魔羯座"});
  static const std::vector<std::string> province =
      entries({u8"北京",   u8"天津",         u8"上海",   u8"重庆",       u8"四川",     u8"香港特别行政区", u8"河北省",
               u8"山西省", u8"内蒙古自治区", u8"辽宁省", u8"吉林省",     u8"黑龙江省", u8"江西省",         u8"浙江省",
               u8"江苏省", u8"安徽省",       u8"福建省", u8"山东省",     u8"河南省",   u8"湖北省",         u8"湖南省",
               u8"广东省", u8"广西自治区",   u8"海南省", u8"贵州省",     u8"云南省",   u8"西藏自治区",     u8"陕西省",
               u8"甘肃省", u8"宁夏自治区",   u8"青海省", u8"新疆自治区", u8"中国台湾", u8"澳门特别行政区"});
  static const std::vector<std::string> occupation =
      entries({u8"服务行业", u8"工程师", u8"计算机业", u8"兼职", u8"教育业", u8"金融业", u8"老师", u8"全职", u8"商业",
               u8"失业中", u8"退休", u8"销售/广告/市场", u8"学生", u8"政府部门", u8"制造业"});
  switch (choice) {
    case ProfileChoice::Gender:
      return gender;
    case ProfileChoice::Zodiac:
      return zodiac;
    case ProfileChoice::BloodType:
      return bloodType;
    case ProfileChoice::StarSign:
      return starSign;
    case ProfileChoice::Province:
      return province;
    case ProfileChoice::Occupation:
      return occupation;
  }
  // Reached for a value outside the enumeration; the gender list is returned so that the reference
  // has something to bind to.
  return gender;
}

}  // namespace velko
