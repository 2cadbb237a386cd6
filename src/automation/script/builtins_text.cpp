// String built-ins. Positions and lengths count characters, a GBK double-byte
// character being one, which is what a player counting Chinese text expects.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "automation/script/builtin_table.h"
#include "automation/script/script_error.h"
#include "automation/script/utf16_char.h"
#include "automation/script/variant_ops.h"
#include "common/gbk.h"
#include "common/text_codec.h"

namespace velko::script {

namespace {

// Reads a length or a repeat count. Negatives are refused before the cast, which would turn them
// into huge sizes.
std::size_t nonNegative(const Variant& v) {
  std::int32_t n = toLong(v);
  if (n < 0) raise(err::InvalidCall);
  return static_cast<std::size_t>(n);
}

// Reads a 1-based position. Callers subtract 1 from it, so refusing anything below 1 keeps that
// subtraction from wrapping.
std::size_t startPosition(const Variant& v) {
  std::int32_t n = toLong(v);
  if (n < 1) raise(err::InvalidCall);
  return static_cast<std::size_t>(n);
}

// The compare argument: 0 binary, 1 text; anything else (even 2, the
// database compare of other hosts) is an invalid call.
bool textCompareArg(BuiltinCall& c, std::size_t i) {
  // An absent argument means a binary comparison, so callers may pass an index beyond the last
  // argument.
  if (!c.has(i)) return false;
  std::int32_t mode = toLong(c.arg(i));
  if (mode != 0 && mode != 1) raise(err::InvalidCall);
  return mode == 1;
}

// Null in an argument that must hold a value is error 94, found before any
// argument's type is looked at.
void refuseNull(BuiltinCall& c, std::size_t from, std::size_t to) {
  // The end of the range is exclusive, and stopping at count() lets callers name the widest range
  // even when optional arguments were left out.
  for (std::size_t i = from; i < to && i < c.count(); ++i)
    if (c.arg(i).isNull()) raise(err::InvalidUseOfNull);
}

// from is always a character boundary here: searching the rest of the text
// keeps a loop of searches linear (the helpers re-align from the start).
std::size_t findText(std::string_view text, std::string_view needle, std::size_t from, bool noCase) {
  // A start beyond the end would make substr throw. A start exactly at the end is allowed and
  // searches an empty rest.
  if (from > text.size()) return std::string_view::npos;
  std::string_view rest = text.substr(from);
  std::size_t at = noCase ? gbktext::findNoCase(rest, needle) : gbktext::find(rest, needle);
  // The match is relative to rest, so from is added to make it an offset into the whole text.
  return at == std::string_view::npos ? at : at + from;
}

// Turns a byte offset into the number of characters before it. The offset must be a character
// boundary, and the result counts from 0, so fnInStr adds 1.
std::size_t charIndexOfByte(std::string_view text, std::size_t byte) {
  return gbktext::charCount(text.substr(0, byte));
}

Variant fnLen(BuiltinCall& c) {
  if (c.arg(0).isNull()) return Variant::null();
  return Variant::longValue(static_cast<std::int32_t>(gbktext::charCount(TextOf(c.arg(0)))));
}

Variant fnLeft(BuiltinCall& c) {
  if (c.arg(0).isNull()) return Variant::null();
  // The object has a name so that it outlives the view s taken from it.
  TextOf text(c.arg(0));
  std::string_view s = text;
  return Variant::string(std::string(s.substr(0, gbktext::byteOffsetOfChar(s, nonNegative(c.arg(1))))));
}

Variant fnRight(BuiltinCall& c) {
  if (c.arg(0).isNull()) return Variant::null();
  TextOf text(c.arg(0));
  std::string_view s = text;
  std::size_t n = nonNegative(c.arg(1)), count = gbktext::charCount(s);
  // A count as large as the text returns all of it, and count - n is computed only when it cannot
  // wrap below zero.
  return Variant::string(std::string(n >= count ? s : s.substr(gbktext::byteOffsetOfChar(s, count - n))));
}

Variant fnMid(BuiltinCall& c) {
  // Start and length are checked before the text: Mid(Null, Null) raises, while Mid(Null, 1)
  // returns Null.
  refuseNull(c, 1, 3);
  if (c.arg(0).isNull()) return Variant::null();
  TextOf text(c.arg(0));
  std::string_view s = text;
  std::size_t start = gbktext::byteOffsetOfChar(s, startPosition(c.arg(1)) - 1);
  if (!c.has(2)) return Variant::string(std::string(s.substr(start)));
  // The length is counted from the start position. Mid of abcdef with 3 and 2 skips 2 characters,
  // leaves cdef and returns cd.
  std::string_view rest = s.substr(start);
  return Variant::string(std::string(rest.substr(0, gbktext::byteOffsetOfChar(rest, nonNegative(c.arg(2))))));
}

Variant fnInStr(BuiltinCall& c) {
  // InStr([start, ]string1, string2[, compare])
  std::size_t first = c.count() >= 3 ? 1 : 0;
  // A Null start is an error, but a Null text or needle makes the result Null further down.
  if (first) refuseNull(c, 0, 1);
  std::size_t start = first ? startPosition(c.arg(0)) : 1;
  // With two arguments this index is 2 and so absent, which means binary. A compare argument can
  // thus be given only together with a start: three arguments are always read as start, text and
  // needle.
  bool noCase = textCompareArg(c, first + 2);
  const Variant& a = c.arg(first);
  const Variant& b = c.arg(first + 1);
  if (a.isNull() || b.isNull()) return Variant::null();
  TextOf textOf(a), needleOf(b);
  std::string_view text = textOf, needle = needleOf;
  std::size_t from = gbktext::byteOffsetOfChar(text, start - 1);
  // A start just after the last character is still searched, one further on is not: for abc, 4
  // goes on with an empty rest and 5 returns 0.
  if (start - 1 > gbktext::charCount(text)) return Variant::integer(0);
  std::size_t at = findText(text, needle, from, noCase);
  if (at == std::string::npos) return Variant::integer(0);
  // The byte offset becomes a 1-based character position. For a double-byte character followed by
  // a, the a is at byte 2 with one character before it, so the answer is 2.
  return Variant::integral(static_cast<std::int64_t>(charIndexOfByte(text, at) + 1));
}

Variant fnInStrRev(BuiltinCall& c) {
  refuseNull(c, 2, 3);
  // Called only for its check, so that a bad compare argument raises even where a Null text would
  // end the call on the next line.
  textCompareArg(c, 3);
  if (c.arg(0).isNull() || c.arg(1).isNull()) return Variant::null();
  std::string text = toText(c.arg(0)), needle = toText(c.arg(1));
  std::int32_t start = c.has(2) ? toLong(c.arg(2)) : -1;
  // -1 means the end of the text, and no other value below 1 is accepted.
  if (start == 0 || start < -1) raise(err::InvalidCall);
  std::size_t count = gbktext::charCount(text);
  // The limit is the last character a match may cover, not the last place where it may begin.
  std::size_t limit = start == -1 ? count : std::min<std::size_t>(count, static_cast<std::size_t>(start));
  if (needle.empty()) return Variant::integral(static_cast<std::int64_t>(limit));
  bool noCase = textCompareArg(c, 3);
  std::size_t needleChars = gbktext::charCount(needle), best = 0;
  // Character positions are counted on from the last match, not from the start.
  std::size_t counted = 0, chars = 0;
  DeadlineTicker ticker(c.services());
  // Searches forward and remembers the last match that fits, since GBK text cannot be read
  // backwards reliably: a second byte can look like a first one. Each search moves on by one
  // character, not by the needle's length, so overlapping matches count: aa in aaa is found at 1
  // and at 2, and the answer is 2.
  for (std::size_t at = findText(text, needle, 0, noCase); at != std::string::npos;
       at = findText(text, needle, at + gbktext::charLength(text, at), noCase)) {
    chars += gbktext::charCount(std::string_view(text).substr(counted, at - counted));
    ticker.tick(at - counted + 1);
    counted = at;
    std::size_t pos = chars + 1;
    // Later matches end later still, so the first one past the limit stops the scan. With limit 2,
    // aa in aaa fits at 1 and covers characters 1 to 2; the match at 2 would reach 3, so the
    // answer is 1.
    if (pos + needleChars - 1 > limit) break;
    best = pos;
  }
  return Variant::integral(static_cast<std::int64_t>(best));
}

Variant fnReplace(BuiltinCall& c) {
  refuseNull(c, 0, 6);
  std::string text = toText(c.arg(0)), needle = toText(c.arg(1)), with = toText(c.arg(2));
  std::size_t start = c.has(3) ? startPosition(c.arg(3)) : 1;
  // -1 replaces every match, 0 none, and any other count stops the loop after that many.
  std::int32_t limit = c.has(4) ? toLong(c.arg(4)) : -1;
  if (limit < -1) raise(err::InvalidCall);
  bool noCase = textCompareArg(c, 5);
  // Like VBScript, the result begins at start.
  text = text.substr(gbktext::byteOffsetOfChar(text, start - 1));
  // The text has been cut at start by now, so even an unchanged result lacks the characters before
  // it. An empty needle is turned away here because the loop would never move past it.
  if (needle.empty() || limit == 0) return Variant::string(text);
  std::string out;
  std::size_t from = 0;
  DeadlineTicker ticker(c.services());
  for (std::int32_t done = 0; limit == -1 || done < limit; ++done) {
    std::size_t at = findText(text, needle, from, noCase);
    if (at == std::string::npos) break;
    out.append(text, from, at - from);
    out += with;
    // Checked after each replacement, so that a long with cannot keep growing the result until the
    // loop ends.
    checkStringSize(out.size());
    ticker.tick(at - from + with.size() + 1);
    // The search goes on in the source text after the match, so inserted text is never searched:
    // replacing a by aa in aa gives aaaa and ends.
    from = at + needle.size();
  }
  out.append(text, from, std::string::npos);
  return Variant::string(std::move(out));
}

Variant fnSplit(BuiltinCall& c) {
  refuseNull(c, 0, 4);
  // Checks the compare argument before the other arguments are converted, so its error comes
  // first.
  textCompareArg(c, 3);
  std::string text = toText(c.arg(0));
  std::string delimiter = c.has(1) ? toText(c.arg(1)) : std::string(" ");
  std::int32_t limit = c.has(2) ? toLong(c.arg(2)) : -1;
  bool noCase = textCompareArg(c, 3);
  auto array = std::make_shared<ScriptArray>();
  // An empty text leaves the array without items and with the upper bound -1.
  if (!text.empty()) {
    std::size_t from = 0;
    DeadlineTicker ticker(c.services());
    // A limit of 2 allows one cut and leaves the remainder whole: a,b,c gives a and b,c. An empty
    // delimiter skips the loop, so the whole text becomes the single item.
    while (delimiter.size() && (limit == -1 || static_cast<std::int32_t>(array->items.size()) + 1 < limit)) {
      std::size_t at = findText(text, delimiter, from, noCase);
      if (at == std::string::npos) break;
      array->items.push_back(Variant::string(text.substr(from, at - from)));
      // The last piece is still to be added, so the present size is already the smallest upper
      // bound the finished array can have.
      ScriptArray::checkedCount({static_cast<std::int32_t>(array->items.size())});
      ticker.tick(at - from + 64);
      from = at + delimiter.size();
    }
    // Adds what follows the last delimiter, which is an empty string when the text ends with one.
    // A limit of 0 adds nothing and gives an empty array.
    if (limit != 0) array->items.push_back(Variant::string(text.substr(from)));
  }
  ScriptArray::checkedCount({static_cast<std::int32_t>(array->items.size()) - 1});
  array->upper = {static_cast<std::int32_t>(array->items.size()) - 1};
  return Variant::array(std::move(array));
}

Variant fnJoin(BuiltinCall& c) {
  refuseNull(c, 0, 2);
  const Variant& list = c.arg(0);
  // Like Filter, Join takes an array of exactly one dimension.
  if (!list.isArray() || list.arrayRef()->upper.size() != 1) raise(err::TypeMismatch);
  std::string delimiter = c.has(1) ? toText(c.arg(1)) : std::string(" ");
  std::string out;
  bool first = true;
  DeadlineTicker ticker(c.services());
  for (const Variant& item : list.arrayRef()->items) {
    // A flag marks the first item because out may still be empty after it: an empty item and a,
    // joined with a comma, give a comma and then a.
    if (!first) out += delimiter;
    first = false;
    std::size_t before = out.size();
    out += toText(item);
    checkStringSize(out.size());
    ticker.tick(out.size() - before + 16);
  }
  return Variant::string(std::move(out));
}

Variant fnUCase(BuiltinCall& c) {
  return c.arg(0).isNull() ? Variant::null() : Variant::string(gbktext::toUpperAscii(toText(c.arg(0))));
}

Variant fnLCase(BuiltinCall& c) {
  return c.arg(0).isNull() ? Variant::null() : Variant::string(gbktext::toLowerAscii(toText(c.arg(0))));
}

// Does the work of Trim, LTrim and RTrim. Only the plain space is removed, so tabs and line breaks
// stay. Going byte by byte cannot cut a double-byte character, as its second byte in GBK is 0x40
// or higher and never a space.
Variant trimmed(BuiltinCall& c, bool left, bool right) {
  if (c.arg(0).isNull()) return Variant::null();
  TextOf text(c.arg(0));
  std::string_view s = text;
  std::size_t b = 0, e = s.size();
  if (left)
    while (b < e && s[b] == ' ') ++b;
  // Stops at b, so a text of nothing but spaces ends up empty and e never passes below the start.
  if (right)
    while (e > b && s[e - 1] == ' ') --e;
  return Variant::string(std::string(s.substr(b, e - b)));
}
Variant fnTrim(BuiltinCall& c) { return trimmed(c, true, true); }
Variant fnLTrim(BuiltinCall& c) { return trimmed(c, true, false); }
Variant fnRTrim(BuiltinCall& c) { return trimmed(c, false, true); }

Variant fnSpace(BuiltinCall& c) {
  std::size_t n = nonNegative(c.arg(0));
  // The size is checked before the string is allocated.
  checkStringSize(n);
  return Variant::string(std::string(n, ' '));
}

std::string characterOf(std::int32_t code) {
  // The low 16 bits make the signed and unsigned forms of a code equal: -10544 and 54992 are both
  // D6D0. The range check follows before u is used.
  std::uint32_t u = static_cast<std::uint32_t>(code) & 0xFFFF;
  if (code < -32768 || code > 65535) raise(err::InvalidCall);
  if (u < 0x100) return std::string(1, static_cast<char>(u));
  // A code from 0x100 up is a GBK pair with its first byte on top, and that byte must be one that
  // can begin a double-byte character.
  if (!gbktext::isLeadByte(static_cast<unsigned char>(u >> 8))) raise(err::InvalidCall);
  return std::string{static_cast<char>(u >> 8), static_cast<char>(u & 0xFF)};
}

Variant fnString(BuiltinCall& c) {
  std::size_t n = nonNegative(c.arg(0));
  // The count has been read by now, so a negative count raises even when the character is Null.
  if (c.arg(1).isNull()) return Variant::null();
  std::string unit;
  if (c.arg(1).isString()) {
    const std::string& s = c.arg(1).text();
    if (s.empty()) raise(err::InvalidCall);
    // Takes the first whole character, which may be two bytes, and ignores the rest of the string.
    unit = s.substr(0, gbktext::charLength(s, 0));
  } else {
    // A number is cut to its low byte, so String(3, 321) uses 65 and gives AAA. The unit is a
    // single byte in this case.
    unit = characterOf(toLong(c.arg(1)) & 0xFF);
  }
  // Tests the final size in bytes, not characters, before anything is allocated.
  checkStringSize(n * unit.size());
  std::string out;
  if (unit.size() == 1) return Variant::string(std::string(n, unit[0]));
  out.reserve(n * unit.size());
  DeadlineTicker ticker(c.services());
  for (std::size_t i = 0; i < n; ++i) {
    out += unit;
    ticker.tick(unit.size());
  }
  return Variant::string(std::move(out));
}

Variant fnStrComp(BuiltinCall& c) {
  // The compare argument is checked before either text is converted, so its error comes first.
  textCompareArg(c, 2);
  auto r = compareValues(Variant::string(c.arg(0).isNull() ? "" : toText(c.arg(0))),
                         Variant::string(c.arg(1).isNull() ? "" : toText(c.arg(1))), false, false,
                         textCompareArg(c, 2));
  // Null is answered only after both conversions, so an argument that cannot become text raises
  // even beside a Null.
  if (c.arg(0).isNull() || c.arg(1).isNull()) return Variant::null();
  return Variant::integer(static_cast<std::int16_t>(*r));
}

// Takes one-byte codes as well as double-byte ones, including the negative numbers that Asc
// returns.
Variant fnChr(BuiltinCall& c) { return Variant::string(characterOf(toLong(c.arg(0)))); }

Variant fnAsc(BuiltinCall& c) {
  std::string s = toText(c.arg(0));
  if (s.empty()) raise(err::InvalidCall);
  if (gbktext::charLength(s, 0) == 1) return Variant::integer(static_cast<unsigned char>(s[0]));
  // A double-byte character reads as its code taken as a signed 16-bit number.
  unsigned code = static_cast<unsigned char>(s[0]) << 8 | static_cast<unsigned char>(s[1]);
  // The bytes D6 and D0 make 54992, which reads as -10544; Chr turns that back into the same
  // character.
  return Variant::integer(static_cast<std::int16_t>(code));
}

Variant fnAscW(BuiltinCall& c) {
  std::string s = toText(c.arg(0));
  if (s.empty()) raise(err::InvalidCall);
  // Codes above 32767 come out negative: FF0C is 65292 and reads as -244.
  return Variant::integer(static_cast<std::int16_t>(utf16CodeOf(s)));
}

Variant fnChrW(BuiltinCall& c) {
  std::int32_t code = toLong(c.arg(0));
  // The range covers both the signed numbers AscW returns and the same codes written unsigned.
  if (code < -32768 || code > 65535) raise(err::InvalidCall);
  return Variant::string(gbkOfUtf16(static_cast<std::uint32_t>(code)));
}

Variant fnStrReverse(BuiltinCall& c) {
  std::string s = toText(c.arg(0)), out;
  // Cuts the text into characters first and joins them from the last, since reversing the bytes
  // would swap the halves of double-byte characters. The pieces are views into s, which must stay
  // unchanged until they are joined.
  std::vector<std::string_view> chars;
  for (std::size_t i = 0; i < s.size(); i += gbktext::charLength(s, i))
    chars.push_back(std::string_view(s).substr(i, gbktext::charLength(s, i)));
  for (auto it = chars.rbegin(); it != chars.rend(); ++it) out += *it;
  return Variant::string(std::move(out));
}

std::string radix(const Variant& v, unsigned base) {
  std::int32_t n = toLong(v);
  // A negative Integer or Boolean is shown in 16 bits and a negative Long in 32: Hex(-1) is FFFF
  // for an Integer and FFFFFFFF for a Long.
  bool narrow = (v.type() == VarType::Integer || v.type() == VarType::Boolean) && n < 0;
  std::uint32_t u = narrow ? (static_cast<std::uint32_t>(n) & 0xFFFF) : static_cast<std::uint32_t>(n);
  // The longest result is a 32-bit number in octal, 11 digits, so the buffer has room to spare.
  char buf[40];
  std::snprintf(buf, sizeof buf, base == 16 ? "%X" : "%o", u);
  return buf;
}
Variant fnHex(BuiltinCall& c) { return c.arg(0).isNull() ? Variant::null() : Variant::string(radix(c.arg(0), 16)); }
Variant fnOct(BuiltinCall& c) { return c.arg(0).isNull() ? Variant::null() : Variant::string(radix(c.arg(0), 8)); }

const BuiltinEntry kText[] = {
    {"len", 1, 1, fnLen},           {"left", 2, 2, fnLeft},         {"right", 2, 2, fnRight},
    {"mid", 2, 3, fnMid},           {"instr", 2, 4, fnInStr},       {"instrrev", 2, 4, fnInStrRev},
    {"replace", 3, 6, fnReplace},   {"split", 1, 4, fnSplit},       {"join", 1, 2, fnJoin},
    {"ucase", 1, 1, fnUCase},       {"lcase", 1, 1, fnLCase},       {"trim", 1, 1, fnTrim},
    {"ltrim", 1, 1, fnLTrim},       {"rtrim", 1, 1, fnRTrim},       {"space", 1, 1, fnSpace},
    {"string", 2, 2, fnString},     {"strcomp", 2, 3, fnStrComp},   {"chr", 1, 1, fnChr},
    {"asc", 1, 1, fnAsc},           {"ascw", 1, 1, fnAscW},         {"chrw", 1, 1, fnChrW},
    {"strreverse", 1, 1, fnStrReverse}, {"hex", 1, 1, fnHex},       {"oct", 1, 1, fnOct},
};

}  // namespace

// The table has static storage, so the returned span stays valid as long as the program runs.
std::span<const BuiltinEntry> textBuiltins() { return kText; }

}  // namespace velko::script
