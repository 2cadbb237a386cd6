// The rest of the language's functions: RGB, Filter, Escape and Unescape,
// the engine's name and version, the locale, the byte functions (which
// count the UTF-16 bytes a VBScript string holds: two a character), and
// GetObject and LoadPicture, which have nothing to reach here.
#include <cctype>
#include <cstdio>

#include "automation/script/builtin_table.h"
#include "automation/script/script_error.h"
#include "automation/script/utf16_char.h"
#include "automation/script/variant_ops.h"
#include "common/gbk.h"

namespace velko::script {

namespace {

Variant fnRGB(BuiltinCall& c) {
  std::int32_t parts[3];
  for (std::size_t i = 0; i < 3; ++i) {
    std::int32_t v = toLong(c.arg(i));
    if (v < 0) raise(err::InvalidCall);
    parts[i] = v > 255 ? 255 : v;  // above 255 counts as 255
  }
  // The first part sits in the lowest byte: RGB(1, 2, 3) is 1 + 512 + 196608 = 197121. Each part
  // is within 0 to 255 by now, so the shifted parts cannot overlap.
  return Variant::longValue(parts[0] | parts[1] << 8 | parts[2] << 16);
}

Variant fnFilter(BuiltinCall& c) {
  if (c.arg(0).isNull() || c.arg(1).isNull()) raise(err::InvalidUseOfNull);
  const Variant& list = c.arg(0);
  // The list must have exactly one dimension, as upper holds one bound for each.
  if (!list.isArray() || list.arrayRef()->upper.size() != 1) raise(err::TypeMismatch);
  std::string value = toText(c.arg(1));
  // Without a third argument the items that contain the value are kept; False keeps those that do
  // not.
  bool include = !c.has(2) || toBool(c.arg(2));
  std::int32_t compare = c.has(3) ? toLong(c.arg(3)) : 0;
  if (compare != 0 && compare != 1) raise(err::InvalidCall);
  auto out = std::make_shared<ScriptArray>();
  DeadlineTicker ticker(c.services());
  for (const Variant& item : list.arrayRef()->items) {
    std::string text = toText(item);
    bool found = (compare == 1 ? gbktext::findNoCase(text, value) : gbktext::find(text, value)) != std::string::npos;
    if (found == include) out->items.push_back(Variant::string(std::move(text)));
    // The flat 16 makes even empty items count toward the ticker.
    ticker.tick(text.size() + 16);
  }
  // The upper bound is the last index, so a list with no matches has the bound -1 and no items.
  out->upper = {static_cast<std::int32_t>(out->items.size()) - 1};
  return Variant::array(std::move(out));
}

bool keptByEscape(std::uint32_t code) {
  // Codes from 0x80 up are refused first, so the cast to char and the isalnum test see ASCII only.
  if (code >= 0x80) return false;
  char ch = static_cast<char>(code);
  return std::isalnum(static_cast<unsigned char>(ch)) || std::string_view("@*_+-./").find(ch) != std::string_view::npos;
}

Variant fnEscape(BuiltinCall& c) {
  if (c.arg(0).isNull()) return Variant::null();
  std::string s = toText(c.arg(0)), out;
  DeadlineTicker ticker(c.services());
  // Steps by whole characters, so that a double-byte character is read as one code and never
  // split.
  for (std::size_t i = 0; i < s.size(); i += gbktext::charLength(s, i)) {
    std::uint32_t code = utf16CodeOf(std::string_view(s).substr(i));
    char buf[16];
    // A kept character is copied, a code below 0x100 becomes a percent sign and two hex digits,
    // and a larger one %u and four. A space gives %20 and the character U+4E2D gives %u4E2D.
    if (keptByEscape(code)) out.push_back(static_cast<char>(code));
    else if (code < 0x100) std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned>(code & 0xFFFF)), out += buf;
    else std::snprintf(buf, sizeof buf, "%%u%04X", static_cast<unsigned>(code & 0xFFFF)), out += buf;
    checkStringSize(out.size());
    ticker.tick(8);
  }
  return Variant::string(std::move(out));
}

// Gives 0 to 15, or -1 for a character that is no hex digit, which hexAt passes on as its own
// failure.
int hexDigit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

// The value of count hex digits at text[at], or -1.
int hexAt(const std::string& text, std::size_t at, std::size_t count) {
  // An escape cut short by the end of the text counts as no escape, so a final percent sign stays
  // as it is.
  if (at + count > text.size()) return -1;
  int value = 0;
  for (std::size_t i = 0; i < count; ++i) {
    int d = hexDigit(text[at + i]);
    if (d < 0) return -1;
    value = value * 16 + d;
  }
  return value;
}

Variant fnUnescape(BuiltinCall& c) {
  if (c.arg(0).isNull()) return Variant::null();
  std::string s = toText(c.arg(0)), out;
  DeadlineTicker ticker(c.services());
  for (std::size_t i = 0; i < s.size();) {
    ticker.tick(8);
    if (s[i] == '%') {
      // The six-character form is tried first. If it does not fit, the two-digit form below fails
      // as well, because u is not a hex digit, and the percent sign is copied as ordinary text.
      int wide = (i + 1 < s.size() && s[i + 1] == 'u') ? hexAt(s, i + 2, 4) : -1;
      if (wide >= 0) {
        out += gbkOfUtf16(static_cast<std::uint32_t>(wide));
        i += 6;
        continue;
      }
      int narrow = hexAt(s, i + 1, 2);
      if (narrow >= 0) {
        out += gbkOfUtf16(static_cast<std::uint32_t>(narrow));
        // Skips the whole escape, so decoded text is not decoded again: %2541 gives %41, not A.
        i += 3;
        continue;
      }
    }
    // Copies a whole character, so the scan never resumes in the middle of a double-byte one.
    std::size_t n = gbktext::charLength(s, i);
    out.append(s, i, n);
    i += n;
  }
  return Variant::string(std::move(out));
}

Variant fnScriptEngine(BuiltinCall&) { return Variant::string("VBScript"); }
// With the two functions below, a script that asks for the version reads the fixed values 5, 8 and
// 16384.
Variant fnMajorVersion(BuiltinCall&) { return Variant::longValue(5); }
Variant fnMinorVersion(BuiltinCall&) { return Variant::longValue(8); }
Variant fnBuildVersion(BuiltinCall&) { return Variant::longValue(16384); }

Variant fnGetLocale(BuiltinCall& c) { return Variant::longValue(c.services().locale); }
Variant fnSetLocale(BuiltinCall& c) {
  // SetLocale returns the locale that was in force before the call, so it is saved before being
  // overwritten.
  std::int32_t previous = c.services().locale;
  if (c.has(0)) {
    // An empty string selects 2052 without going through toLong, and the id 0 selects the same
    // locale below.
    std::int32_t id = c.arg(0).isString() ? (c.arg(0).text().empty() ? 2052 : toLong(c.arg(0))) : toLong(c.arg(0));
    // Raised before the assignment, so a refused id leaves the current locale in place.
    if (id < 0) raise(err::InvalidCall);
    c.services().locale = id == 0 ? 2052 : id;
  }
  return Variant::longValue(previous);
}

// Serves both GetObject and LoadPicture. It needs no return statement, because raise does not come
// back.
[[noreturn]] Variant fnNoComObject(BuiltinCall&) { raise(err::CannotCreateObject); }

// The byte functions. A character is two bytes, the low one first.
std::size_t characters(const std::string& s) { return gbktext::charCount(s); }
std::string firstChars(const std::string& s, std::size_t n) { return s.substr(0, gbktext::byteOffsetOfChar(s, n)); }

Variant fnLenB(BuiltinCall& c) {
  if (c.arg(0).isNull()) return Variant::null();
  // Counts two bytes for each character, whatever its length in GBK: one double-byte character and
  // two letters give 6.
  return Variant::longValue(static_cast<std::int32_t>(2 * characters(toText(c.arg(0)))));
}

Variant fnAscB(BuiltinCall& c) {
  std::string s = toText(c.arg(0));
  if (s.empty()) raise(err::InvalidCall);
  // Keeps the low byte of the UTF-16 code, so the character U+4E2D gives 2D, which is 45.
  return Variant::integer(static_cast<std::int16_t>(utf16CodeOf(s) & 0xFF));
}

// A lone byte cannot be held in our text: ChrB gives the character of that code.
Variant fnChrB(BuiltinCall& c) {
  std::int32_t code = toLong(c.arg(0));
  if (code < 0 || code > 255) raise(err::InvalidCall);
  return Variant::string(gbkOfUtf16(static_cast<std::uint32_t>(code)));
}

// Reads a length in bytes. The callers halve it to get characters, and a negative one must be
// refused before the cast, which would turn it into a huge count.
std::size_t byteCount(const Variant& v) {
  std::int32_t n = toLong(v);
  if (n < 0) raise(err::InvalidCall);
  return static_cast<std::size_t>(n);
}

Variant fnLeftB(BuiltinCall& c) {
  if (c.arg(0).isNull()) return Variant::null();
  // Half a character cannot be returned, so an odd count loses its last byte: 5 bytes give 2
  // characters.
  return Variant::string(firstChars(toText(c.arg(0)), byteCount(c.arg(1)) / 2));
}

Variant fnRightB(BuiltinCall& c) {
  if (c.arg(0).isNull()) return Variant::null();
  std::string s = toText(c.arg(0));
  std::size_t n = byteCount(c.arg(1)) / 2, count = characters(s);
  // Asking for as much as there is, or more, returns the whole text; this also keeps the unsigned
  // count - n from wrapping below zero.
  return Variant::string(n >= count ? s : s.substr(gbktext::byteOffsetOfChar(s, count - n)));
}

Variant fnMidB(BuiltinCall& c) {
  // Tested before the text, so a Null length raises even when the text is Null too.
  if (c.has(2) && c.arg(2).isNull()) raise(err::InvalidUseOfNull);
  if (c.arg(0).isNull()) return Variant::null();
  std::string s = toText(c.arg(0));
  std::int32_t start = toLong(c.arg(1));
  if (start < 1) raise(err::InvalidCall);
  // Byte positions start at 1 and two of them share a character: starts 1 and 2 mean the first
  // character, 3 and 4 the second.
  std::string rest = s.substr(gbktext::byteOffsetOfChar(s, static_cast<std::size_t>(start - 1) / 2));
  if (!c.has(2)) return Variant::string(rest);
  // The length is measured from the start of rest, not of the whole text.
  return Variant::string(firstChars(rest, byteCount(c.arg(2)) / 2));
}

Variant fnInStrB(BuiltinCall& c) {
  // With three arguments the first is the start position; with two the search begins at byte 1.
  std::size_t first = c.count() >= 3 ? 1 : 0;
  std::int32_t start = first ? toLong(c.arg(0)) : 1;
  if (start < 1) raise(err::InvalidCall);
  const Variant& a = c.arg(first);
  const Variant& b = c.arg(first + 1);
  if (a.isNull() || b.isNull()) return Variant::null();
  std::string text = toText(a), needle = toText(b);
  std::size_t from = gbktext::byteOffsetOfChar(text, static_cast<std::size_t>(start - 1) / 2);
  if (from > text.size()) return Variant::longValue(0);
  std::size_t at = gbktext::find(std::string_view(text).substr(from), needle);
  if (at == std::string::npos) return Variant::longValue(0);
  // The match was found in the part after from, so from is added back before the characters ahead
  // of it are counted.
  std::size_t chars = gbktext::charCount(std::string_view(text).substr(0, from + at));
  // The answer is the 1-based position of the character's first byte, which is always odd: c in
  // abc has 2 characters before it and gives 5.
  return Variant::longValue(static_cast<std::int32_t>(2 * chars + 1));
}

const BuiltinEntry kMisc[] = {
    {"rgb", 3, 3, fnRGB},
    {"filter", 2, 4, fnFilter},
    {"escape", 1, 1, fnEscape},
    {"unescape", 1, 1, fnUnescape},
    {"scriptengine", 0, 0, fnScriptEngine},
    {"scriptenginemajorversion", 0, 0, fnMajorVersion},
    {"scriptengineminorversion", 0, 0, fnMinorVersion},
    {"scriptenginebuildversion", 0, 0, fnBuildVersion},
    {"getlocale", 0, 0, fnGetLocale},
    {"setlocale", 0, 1, fnSetLocale},
    {"getobject", 0, 2, fnNoComObject},
    {"loadpicture", 1, 1, fnNoComObject},
    {"lenb", 1, 1, fnLenB},
    {"ascb", 1, 1, fnAscB},
    {"chrb", 1, 1, fnChrB},
    {"leftb", 2, 2, fnLeftB},
    {"rightb", 2, 2, fnRightB},
    {"midb", 2, 3, fnMidB},
    {"instrb", 2, 3, fnInStrB},
};

}  // namespace

std::span<const BuiltinEntry> miscBuiltins() { return kMisc; }

}  // namespace velko::script
