#include "net/base64.h"

#include <gtest/gtest.h>

namespace velko {
namespace {

struct Base64Case {
  std::string input;
  std::string encoded;
};

class Base64Test : public ::testing::TestWithParam<Base64Case> {};

TEST_P(Base64Test, EncodesAsRfc2045WithoutLineBreaks) { EXPECT_EQ(Base64Encode(GetParam().input), GetParam().encoded); }

INSTANTIATE_TEST_SUITE_P(
    Vectors, Base64Test,
    ::testing::Values(Base64Case{"", ""}, Base64Case{"f", "Zg=="}, Base64Case{"fo", "Zm8="}, Base64Case{"foo", "Zm9v"},
                      Base64Case{"foob", "Zm9vYg=="}, Base64Case{"fooba", "Zm9vYmE="}, Base64Case{"foobar", "Zm9vYmFy"},
                      // Credentials: a joined text of 9 bytes needs no padding, 10 and 11 bytes one or two "=".
                      Base64Case{"user:pass", "dXNlcjpwYXNz"}, Base64Case{"user:passw", "dXNlcjpwYXNzdw=="},
                      Base64Case{"user:passwd", "dXNlcjpwYXNzd2Q="},
                      // High bytes (GBK) use the whole alphabet, "+" and "/" included.
                      Base64Case{"\xfb\xff\xbf", "+/+/"}, Base64Case{std::string(1, '\0'), "AA=="}));

TEST(Base64LongTest, NeverBreaksALongToken) {
  std::string encoded = Base64Encode(std::string(300, 'a'));
  EXPECT_EQ(encoded.size(), 400u);
  EXPECT_EQ(encoded.find('\n'), std::string::npos);
  EXPECT_EQ(encoded.find('\r'), std::string::npos);
}

}  // namespace
}  // namespace velko
