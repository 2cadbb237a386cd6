#include "common/utf8_gbk_stream.h"

#include <algorithm>

#include "common/text_codec.h"

namespace velko {

namespace {

constexpr unsigned char kIac = 0xFF;

// The bytes of a UTF-8 character that starts with `lead`, 0 when no
// character starts with it.
std::size_t sequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;  // a continuation byte, an overlong lead (C0, C1) or past U+10FFFF
}

// Whether `c` may stand at position `k` (1..3) of the character led by
// `lead`: the second byte's range also shuts out overlong forms, surrogates
// and code points past U+10FFFF.
bool continues(unsigned char lead, std::size_t k, unsigned char c) {
  unsigned char low = 0x80, high = 0xBF;
  if (k == 1) {
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  }
  return c >= low && c <= high;
}

// The length of the telnet command at text[0] (0xFF), or 0 when the text
// ends before it does.
std::size_t commandLength(std::string_view text) {
  if (text.size() < 2) return 0;
  const auto verb = static_cast<unsigned char>(text[1]);
  const std::size_t n = verb >= 0xFB && verb <= 0xFE ? 3 : 2;  // WILL, WONT, DO, DONT name an option
  return text.size() >= n ? n : 0;
}

// Valid UTF-8 (with "?" in place of what was not) into GBK.
void flushRun(std::string& run, std::string& out) {
  if (run.empty()) return;
  if (std::all_of(run.begin(), run.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    out += run;
  } else {
    out += utf8ToGbk(run);
  }
  run.clear();
}

}  // namespace

void Utf8GbkStream::convert(std::string_view utf8, std::string& out) {
  std::string joined;
  if (!m_pending.empty()) {
    joined = m_pending;
    joined.append(utf8);
    m_pending.clear();
    utf8 = joined;
  }
  std::string run;
  run.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
      run += utf8[i++];
      continue;
    }
    if (lead == kIac) {
      const std::size_t n = commandLength(utf8.substr(i));
      if (n == 0) break;  // the rest of the command comes with the next read
      flushRun(run, out);
      out.append(utf8.substr(i, n));
      i += n;
      continue;
    }
    const std::size_t n = sequenceLength(lead);
    if (n == 0) {
      run += '?';
      ++i;
      continue;
    }
    std::size_t k = 1;
    while (k < n && i + k < utf8.size() && continues(lead, k, static_cast<unsigned char>(utf8[i + k]))) ++k;
    if (k == n) {
      run.append(utf8.substr(i, n));
    } else if (i + k == utf8.size()) {
      break;  // cut by the end of the read
    } else {
      run += '?';  // cut by a byte that does not continue it; that byte starts afresh
    }
    i += k;
  }
  flushRun(run, out);
  m_pending.assign(utf8.substr(i));
}

}  // namespace velko
