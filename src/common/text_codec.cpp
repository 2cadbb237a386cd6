/*
 * Converts between GBK and UTF-8 through iconv and checks UTF-8 by hand. Both directions share one
 * loop, which converts as far as it can, lets the direction's callback replace what stopped it,
 * and goes on after the skipped bytes. The literal cache uses the same conversion; the validity
 * check rests on the two byte-range helpers instead.
 */
#include "common/text_codec.h"

#include <iconv.h>

#include <cerrno>
#include <mutex>
#include <unordered_map>

#include "common/gbk.h"

namespace velko {

namespace {

// One iconv conversion; on an invalid input byte `onInvalid` appends the
// replacement and returns how many input bytes to skip.
template <typename OnInvalid>
std::string convert(const char* to, const char* from, std::string_view in, OnInvalid onInvalid) {
  std::string out;
  if (in.empty()) return out;
  iconv_t cd = iconv_open(to, from);
  // Without a converter for this pair the input comes back unconverted.
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(in);
  out.reserve(in.size() * 2);
  char buf[4096];
  char* src = const_cast<char*>(in.data());
  std::size_t srcLeft = in.size();
  while (srcLeft > 0) {
    char* dst = buf;
    std::size_t dstLeft = sizeof buf;
    std::size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    out.append(buf, static_cast<std::size_t>(dst - buf));
    if (r == static_cast<std::size_t>(-1)) {
      // Only the buffer is full: iconv has already moved src past what it converted, so the next
      // round resumes there.
      if (errno == E2BIG) continue;
      // EILSEQ or EINVAL (truncated at the end): replace and resynchronise.
      std::size_t skip = onInvalid(std::string_view(src, srcLeft), out);
      if (skip > srcLeft) skip = srcLeft;
      src += skip;
      srcLeft -= skip;
      // Puts the converter back into its initial state before it reads on from the new position.
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  iconv_close(cd);
  return out;
}

}  // namespace

std::string gbkToUtf8(std::string_view gbkText) {
  return convert("UTF-8", "GBK", gbkText, [](std::string_view rest, std::string& out) -> std::size_t {
    out += "\xEF\xBF\xBD";  // U+FFFD
    (void)rest;
    // One byte only, since the byte after a bad lead may itself start a character.
    return 1;
  });
}

std::string utf8ToGbk(std::string_view utf8Text) {
  return convert("GBK", "UTF-8", utf8Text, [](std::string_view rest, std::string& out) -> std::size_t {
    out += '?';
    // Skip one whole UTF-8 sequence (or one stray byte).
    unsigned char c = static_cast<unsigned char>(rest[0]);
    // For E4 BD 41 the lead asks for 3 bytes, but the loop below stops at 41, so 2 are skipped and
    // the "A" survives.
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    std::size_t k = 1;
    while (k < n && k < rest.size() && (static_cast<unsigned char>(rest[k]) & 0xC0) == 0x80) ++k;
    return k;
  });
}

// The key is the literal's address, not its text, so pass only literals or other storage that
// stays unchanged for the run. Entries are never erased and map nodes do not move, so the returned
// reference stays valid.
const std::string& gbk(const char8_t* utf8Literal) {
  static std::mutex mutex;
  static std::unordered_map<const char8_t*, std::string> cache;
  std::lock_guard lock(mutex);
  auto it = cache.find(utf8Literal);
  if (it == cache.end()) {
    std::string_view u(reinterpret_cast<const char*>(utf8Literal));
    it = cache.emplace(utf8Literal, utf8ToGbk(u)).first;
  }
  return it->second;
}

std::size_t Utf8SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;  // a continuation byte, an overlong lead (C0, C1) or past U+10FFFF
}

bool Utf8Continues(unsigned char lead, std::size_t k, unsigned char c) {
  unsigned char low = 0x80, high = 0xBF;
  if (k == 1) {
    // E0 80 would be an overlong form, ED A0 would start the surrogate U+D800, and F4 90 would be
    // U+110000.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  }
  return c >= low && c <= high;
}

bool IsValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t n = Utf8SequenceLength(lead);
    if (n == 0 || i + n > text.size()) return false;
    for (std::size_t k = 1; k < n; ++k) {
      if (!Utf8Continues(lead, k, static_cast<unsigned char>(text[i + k]))) return false;
    }
    i += n;
  }
  return true;
}

}  // namespace velko
