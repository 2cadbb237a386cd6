#include "protocol/profile_value.h"

#include <gtest/gtest.h>

#include "common/text_codec.h"

namespace velko {
namespace {

TEST(ProfileValue, TheValueRunsFromTheKeysEqualsToTheNextSemicolon) {
  struct Case {
    std::string text, key, value;
  };
  const Case cases[] = {
      {"name=zhang;icon=00007;", "icon", "00007"},
      {"name=zhang;icon=00007", "icon", "00007"},  // the last pair without its ";"
      {"name=zhang;", "icon", ""},
      {"nickname=x;name=y;", "name", "x"},  // the first occurrence, also inside a longer key
      {gbk(u8"真实姓名=张三;身高=170;"), gbk(u8"身高"), "170"},
      // A value ends at the first ";" after its characters.
      {"name=\x81\x40;id=1;", "name", "\x81\x40"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(GetProfileValue(c.text, c.key), c.value);
  }
}

}  // namespace
}  // namespace velko
