// The GBK helpers on any bytes: every position they return starts a
// character, every cut is no longer than asked, and the searches agree with
// each other.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/gbk.h"
#include "fuzz_support.h"

using namespace velko;

namespace {

// Aborts instead of using assert, so the checks also hold in builds with NDEBUG.
void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

// The first byte is the limit, the bytes up to 0x01 are the needle and the rest is the text: 05
// 'a' 01 'b' 'a' gives limit 5, needle "a", text "ba". Without a 0x01 the text is empty.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput in(data, size);
  const std::size_t limit = in.byte();
  const std::string_view needle = in.piece('\x01');
  const std::string_view text = in.rest();

  // Includes the position just past the end; the results are dropped, as only a crash matters
  // here.
  for (std::size_t pos = 0; pos <= text.size(); ++pos) gbktext::charLength(text, pos);
  const std::size_t cut = gbktext::cutPoint(text, limit);
  // With one two-byte character and limit 1, only a cut at 0 passes.
  check(cut <= limit && cut <= text.size() && gbktext::isCharBoundary(text, cut));
  check(gbktext::truncate(text, limit).size() == cut);
  const std::size_t chars = gbktext::charCount(text);
  check(gbktext::byteOffsetOfChar(text, chars) == text.size());

  const std::size_t at = gbktext::find(text, needle);
  if (at != std::string_view::npos) {
    check(gbktext::isCharBoundary(text, at) && text.substr(at, needle.size()) == needle);
    check(gbktext::contains(text, needle));
    // Ignoring case can match earlier, never later: "b" in "Bb" is found at 1, but at 0 without
    // case.
    check(gbktext::findNoCase(text, needle) <= at);
    const std::size_t last = gbktext::rfind(text, needle);
    check(last != std::string_view::npos && last >= at && gbktext::isCharBoundary(text, last));
  }
  if (!needle.empty()) {
    const std::size_t c = gbktext::findChar(text, needle.front());
    check(c == std::string_view::npos || (text[c] == needle.front() && gbktext::isCharBoundary(text, c)));
    // As many characters as bytes means that the needle holds no two-byte character.
    if (gbktext::charCount(needle) == needle.size()) gbktext::replaceAll(text, needle, "ab");
  }
  check(gbktext::equalsNoCase(gbktext::toLowerAscii(text), gbktext::toUpperAscii(text)));

  char field[16];
  gbktext::copyToField(field, sizeof field, text);
  // Strictly less, as one of the 16 bytes is left for the terminator.
  check(gbktext::fieldText(field, sizeof field).size() < sizeof field);
  return 0;
}
