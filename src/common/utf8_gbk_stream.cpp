#include "common/utf8_gbk_stream.h"

#include <algorithm>

#include "common/text_codec.h"

namespace velko {

namespace {

constexpr unsigned char kIac = 0xFF;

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
    const std::size_t n = Utf8SequenceLength(lead);
    if (n == 0) {
      run += '?';
      ++i;
      continue;
    }
    std::size_t k = 1;
    while (k < n && i + k < utf8.size() && Utf8Continues(lead, k, static_cast<unsigned char>(utf8[i + k]))) ++k;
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
