// A script file saved by another editor (UTF-8 with or without a mark,
// UTF-16 with its mark) runs exactly as the same script saved as GBK.
#include <gtest/gtest.h>

#include <memory>

#include "automation/script/script_engine.h"
#include "automation/script/script_source.h"
#include "automation/script/script_test_support.h"
#include "common/text_codec.h"

namespace velko::test {
namespace {

const char* const kScript = "' 中文注释\r\ns = \"气血\" & ChrW(&h4E2D)\r\nOut.Print s & Len(s) & AscW(\"中\")\r\n";

// UTF-16 of UTF-8 text within the Basic Multilingual Plane.
std::string utf16(const std::string& utf8, bool bigEndian) {
  std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (std::size_t i = 0; i < utf8.size();) {
    auto b = static_cast<unsigned char>(utf8[i]);
    std::uint32_t cp;
    std::size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : 3;
    cp = n == 1 ? b : n == 2 ? (b & 0x1Fu) : (b & 0x0Fu);
    for (std::size_t k = 1; k < n; ++k) cp = cp << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
    i += n;
    char hi = static_cast<char>(cp >> 8), lo = static_cast<char>(cp & 0xFF);
    out += bigEndian ? hi : lo;
    out += bigEndian ? lo : hi;
  }
  return out;
}

std::string outputOfBytes(const std::string& bytes) {
  script::ScriptEngine engine(script::ScriptEnvironment{});
  auto out = std::make_shared<OutObject>();
  engine.addObject("Out", out);
  if (!engine.run(bytes)) return "FAILED";
  return gbkToUtf8(out->printed);
}

struct Encoding {
  const char* name;
  std::string (*encode)(const std::string& utf8);
};
void PrintTo(const Encoding& e, std::ostream* os) { *os << e.name; }

class ScriptSourceTest : public ::testing::TestWithParam<Encoding> {};

TEST_P(ScriptSourceTest, RunsAsTheGbkScript) {
  EXPECT_EQ(outputOfBytes(GetParam().encode(kScript)), "气血中320013\n");
}

INSTANTIATE_TEST_SUITE_P(Encodings, ScriptSourceTest, ::testing::Values(
    Encoding{"gbk", [](const std::string& s) { return utf8ToGbk(s); }},
    Encoding{"utf8", [](const std::string& s) { return s; }},
    Encoding{"utf8-bom", [](const std::string& s) { return "\xEF\xBB\xBF" + s; }},
    Encoding{"utf16le", [](const std::string& s) { return utf16(s, false); }},
    Encoding{"utf16be", [](const std::string& s) { return utf16(s, true); }}));

// GBK text that happens to be well-formed UTF-8 as well ("目录" is C4 BF C2
// BC in GBK, two two-byte UTF-8 sequences) stays GBK, as does any text whose
// only non-ASCII sequences are two-byte ones; UTF-8 Chinese (three bytes a
// character) is converted.
TEST(ScriptSourceDecodeTest, TellsGbkFromUtf8WhereBothAreWellFormed) {
  const std::string gbkDir = utf8ToGbk("s = \"目录\"");
  EXPECT_EQ(script::scriptSourceAsGbk(gbkDir), gbkDir);
  EXPECT_EQ(script::scriptSourceAsGbk("s = \"目录\""), gbkDir);
  EXPECT_EQ(script::scriptSourceAsGbk("s = \"caf\xC3\xA9\""), "s = \"caf\xC3\xA9\"");
}

TEST(ScriptSourceDecodeTest, KeepsPlainTextAndCopesWithBrokenUtf16) {
  EXPECT_EQ(script::scriptSourceAsGbk("x = 1"), "x = 1");
  // An odd last byte and a lone surrogate: each a replacement, the rest kept.
  EXPECT_EQ(script::scriptSourceAsGbk(std::string("\xFF\xFE" "a\0\x00\xD8" "b", 7)).substr(0, 1), "a");
  EXPECT_FALSE(script::scriptSourceAsGbk(std::string("\xFF\xFE" "a\0\x00\xD8" "b", 7)).empty());
}

}  // namespace
}  // namespace velko::test
