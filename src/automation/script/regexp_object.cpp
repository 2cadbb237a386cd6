/*
 * Runs PCRE2 patterns over GBK bytes and reports the results in characters. Test, Replace and
 * Execute all go through matches, which takes its pattern from compiled; that one translates and
 * compiles the text at first use and keeps the result until a property is written. matches gives
 * byte offsets, from which Replace builds its text and Execute its Match objects.
 */
#include "automation/script/regexp_object.h"

// PCRE2 wants the width defined before its header is included; 8 makes the plain pcre2_ names
// stand for the functions that work on bytes.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include "automation/script/regexp_matches.h"
#include "automation/script/script_error.h"
#include "automation/script/variant_ops.h"
#include "common/gbk.h"

namespace velko::script {

namespace {

// Bounds the backtracking of one match, so a pathological pattern fails
// instead of running on.
constexpr std::uint32_t kMatchLimit = 5'000'000;

// "." as one character: a GBK pair, or any single byte but a line feed.
constexpr const char* kAnyCharacter = "(?:[\\x81-\\xFE][\\x40-\\xFE]|[^\\n])";

// What an object argument stands for: its default member's value.
Variant plainValue(const Variant& v) {
  if (!v.isObject()) return v;
  if (!v.objectRef()) raise(err::ObjectNotSet);
  // invoke takes its arguments by non-const reference, so even an empty list has to be a named
  // vector.
  std::vector<Variant> none;
  Variant value = v.objectRef()->invoke(0, InvokeKind::Get, none);
  // One step only: a default member that gives an object again is no text.
  if (value.isObject()) raise(err::TypeMismatch);
  return value;
}

std::string plainText(const Variant& v) { return toText(plainValue(v)); }

}  // namespace

// Owns the three PCRE2 objects of one pattern. They start null and PCRE2's free functions accept
// null, so one that compiled() gives up halfway is still released in full.
struct CompiledPattern {
  pcre2_code* code = nullptr;
  pcre2_match_data* match = nullptr;
  pcre2_match_context* context = nullptr;
  ~CompiledPattern() {
    pcre2_match_context_free(context);
    pcre2_match_data_free(match);
    pcre2_code_free(code);
  }
};

// Copies the pattern a character at a time and keeps track of whether it is inside a class. In
// "a.[.]" the first dot is widened and the second stays, being a literal there. A double-byte
// character is stepped over as one, so this loop does not take its second byte for a bracket or a
// dot.
std::string translatePattern(const std::string& pattern) {
  std::string out;
  bool inClass = false;
  for (std::size_t i = 0; i < pattern.size();) {
    std::size_t n = gbktext::charLength(pattern, i);
    char c = pattern[i];
    // An escape is copied together with the whole character after it, so "\." stays a literal dot
    // and "\]" does not close a class. A lone backslash at the end of the pattern falls through
    // and is copied as it is.
    if (n == 1 && c == '\\' && i + 1 < pattern.size()) {
      std::size_t m = gbktext::charLength(pattern, i + 1);
      out.append(pattern, i, 1 + m);
      i += 1 + m;
      continue;
    }
    if (n == 1 && !inClass && c == '.') {
      out += kAnyCharacter;
    } else {
      if (n == 1 && !inClass && c == '[') {
        inClass = true;
        out += c;
        // "]" or "^]" first in a class is a literal.
        if (i + 1 < pattern.size() && pattern[i + 1] == '^') out += pattern[++i];
        // "[^].]" becomes "[^\].]". Without this step the first "]" would clear inClass, and the
        // dot after it would be widened inside the class.
        if (i + 1 < pattern.size() && pattern[i + 1] == ']') out += "\\]", ++i;
        ++i;
        continue;
      }
      if (n == 1 && inClass && c == ']') inClass = false;
      out.append(pattern, i, n);
    }
    i += n;
  }
  return out;
}

RegExpObject::RegExpObject(const BuiltinServices& services) : m_services(services) {}
// Defined here, where CompiledPattern is complete, because the unique_ptr member must be able to
// delete it.
RegExpObject::~RegExpObject() = default;

// No member has id 0, so this object has no default value: plainValue on a RegExp ends in
// NoSuchMember.
int RegExpObject::memberId(std::string_view lowerName) const {
  static const std::pair<const char*, int> kMembers[] = {
      {"pattern", kPattern}, {"ignorecase", kIgnoreCase}, {"global", kGlobal}, {"multiline", kMultiline},
      {"test", kTest},       {"replace", kReplace},       {"execute", kExecute}};
  for (const auto& [name, id] : kMembers)
    if (lowerName == name) return id;
  return -1;
}

// The reference stays valid until the next property write, which drops the cache. m_compiled is
// set last, so a pattern that fails leaves nothing cached and is compiled again at the next use. A
// syntax error therefore shows up at Test, Replace or Execute, not when Pattern is assigned.
const CompiledPattern& RegExpObject::compiled() {
  if (m_compiled) return *m_compiled;
  std::string translated = translatePattern(m_pattern);
  // As in VBScript: "$" is the very end unless Multiline, \uXXXX and \xXX
  // are character codes, and a group that took no part matches empty.
  std::uint32_t options = PCRE2_ALT_BSUX | PCRE2_DOLLAR_ENDONLY | PCRE2_MATCH_UNSET_BACKREF;
  if (m_ignoreCase) options |= PCRE2_CASELESS;
  if (m_multiline) options |= PCRE2_MULTILINE;
  int error = 0;
  PCRE2_SIZE offset = 0;
  auto compiled = std::make_unique<CompiledPattern>();
  compiled->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(translated.data()), translated.size(), options, &error,
                                 &offset, nullptr);
  if (!compiled->code) raise(err::RegExpSyntax);
  // Sized from the pattern, the match data has room for every group, so pcre2_match does not
  // return 0 for too small a vector.
  compiled->match = pcre2_match_data_create_from_pattern(compiled->code, nullptr);
  compiled->context = pcre2_match_context_create(nullptr);
  if (!compiled->match || !compiled->context) raise(err::OutOfMemory);
  pcre2_set_match_limit(compiled->context, kMatchLimit);
  m_compiled = std::move(compiled);
  return *m_compiled;
}

std::vector<RegExpObject::Found> RegExpObject::matches(const std::string& text, bool all) {
  const CompiledPattern& re = compiled();
  std::vector<Found> found;
  DeadlineTicker ticker(m_services);
  auto subject = reinterpret_cast<PCRE2_SPTR>(text.data());
  // offset is where the next search starts; boundary is the character start reached so far.
  // boundary moves forward only, so the text is walked once however many matches there are.
  std::size_t offset = 0, boundary = 0;
  while (offset <= text.size()) {
    int rc = pcre2_match(re.code, subject, text.size(), offset, 0, re.match, re.context);
    if (rc == PCRE2_ERROR_NOMATCH) break;
    // Any other negative code, a reached match limit among them, ends the whole call as
    // OutOfStackSpace.
    if (rc < 0) raise(err::OutOfStackSpace);
    PCRE2_SIZE* ov = pcre2_get_ovector_pointer(re.match);
    std::size_t start = ov[0], end = ov[1];
    while (boundary < start) boundary += gbktext::charLength(text, boundary);
    // Counts the bytes from the search start to the match end, plus 1 so that an empty match
    // counts as well. It comes before the boundary test, so hits that are dropped count too.
    ticker.tick(end - offset + 1);
    // With a double-byte character at bytes 0 and 1, a hit at byte 1 moves boundary from 0 to 2;
    // the hit is dropped and the search resumes at 2.
    if (boundary != start) {
      // It began on the second byte of a character: look again from the next one.
      offset = boundary;
      continue;
    }
    Found f;
    f.start = start;
    f.end = end;
    std::uint32_t groupCount = 0;
    pcre2_pattern_info(re.code, PCRE2_INFO_CAPTURECOUNT, &groupCount);
    for (std::uint32_t g = 1; g <= groupCount; ++g) {
      // rc is one above the highest group that took part: with 3 groups and rc 2, groups 2 and 3
      // are stored with an npos start. Group g lands at index g - 1.
      bool took = g < static_cast<std::uint32_t>(rc) && ov[2 * g] != PCRE2_UNSET;
      f.groups.emplace_back(took ? ov[2 * g] : std::string::npos, took ? ov[2 * g + 1] : 0);
    }
    found.push_back(std::move(f));
    if (!all) break;
    // An empty match would be found again at the same place for ever, so the search moves on by a
    // whole character. "x*" on "ab" matches empty at 0, 1 and 2, then stops at the end of the
    // text.
    if (end == start) {
      if (end >= text.size()) break;
      offset = end + gbktext::charLength(text, end);
    } else {
      offset = end;
    }
  }
  return found;
}

std::string RegExpObject::replace(const std::string& text, const std::string& with) {
  std::vector<Found> found = matches(text, m_global);
  std::string out;
  std::size_t from = 0;
  for (const Found& f : found) {
    out.append(text, from, f.start - from);
    // Going byte by byte is enough here: "$" is 0x24, below the range of a GBK second byte.
    for (std::size_t i = 0; i < with.size(); ++i) {
      char c = with[i];
      if (c != '$' || i + 1 == with.size()) {
        out += c;
        continue;
      }
      char d = with[i + 1];
      if (d == '$') {
        out += '$';
        ++i;
      } else if (d == '&') {
        out.append(text, f.start, f.end - f.start);
        ++i;
      } else if (d == '`') {
        out.append(text, 0, f.start);
        ++i;
      } else if (d == '\'') {
        out.append(text, f.end, std::string::npos);
        ++i;
      } else if (d >= '1' && d <= '9') {
        std::size_t n = static_cast<std::size_t>(d - '0'), used = 1;
        // $12 is group 12 when there are that many, else group 1 then "2".
        if (i + 2 < with.size() && with[i + 2] >= '0' && with[i + 2] <= '9') {
          std::size_t two = n * 10 + static_cast<std::size_t>(with[i + 2] - '0');
          if (two <= f.groups.size()) n = two, used = 2;
        }
        // With 2 groups "$3" stays as written: the "$" is copied here and the "3" follows as
        // ordinary text.
        if (n > f.groups.size()) {
          out += c;
          continue;
        }
        const auto& [s, e] = f.groups[n - 1];
        if (s != std::string::npos) out.append(text, s, e - s);
        // Steps over the digits; the loop's own ++i steps over the "$".
        i += used;
      } else {
        out += c;
      }
    }
    // Checked after each match, not just once at the end, because every match can add the whole
    // source text again.
    checkStringSize(out.size());
    from = f.end;
  }
  out.append(text, from, std::string::npos);
  return out;
}

std::string RegExpObject::replace(const std::string& text, ScriptObject& function) {
  // All matches are collected before the first call, so the function may change or use this same
  // RegExp without disturbing the replacement under way.
  std::vector<Found> found = matches(text, m_global);
  std::string out;
  // counted and chars hold the byte and character position of the latest match, so each stretch of
  // text is counted once. After one double-byte character, a match at byte 2 gets position 1.
  std::size_t from = 0, counted = 0, chars = 0;
  for (const Found& f : found) {
    out.append(text, from, f.start - from);
    chars += gbktext::charCount(std::string_view(text).substr(counted, f.start - counted));
    counted = f.start;
    std::vector<Variant> args;
    args.reserve(f.groups.size() + 3);
    args.push_back(Variant::string(text.substr(f.start, f.end - f.start)));
    for (const auto& [s, e] : f.groups)
      args.push_back(s == std::string::npos ? Variant() : Variant::string(text.substr(s, e - s)));
    args.push_back(Variant::longValue(static_cast<std::int32_t>(chars)));
    args.push_back(Variant::string(text));
    // An object the function returns stands for its default member's value.
    out += plainText(function.invoke(0, InvokeKind::Get, args));
    checkStringSize(out.size());
    from = f.end;
  }
  out.append(text, from, std::string::npos);
  return out;
}

Variant RegExpObject::invoke(int id, InvokeKind kind, std::vector<Variant>& args) {
  if (kind == InvokeKind::Put) {
    if (args.size() != 1) raise(err::WrongArgumentCount);
    Variant v = plainValue(args[0]);
    switch (id) {
      case kPattern: m_pattern = toText(v); break;
      case kIgnoreCase: m_ignoreCase = toBool(v); break;
      case kGlobal: m_global = toBool(v); break;
      case kMultiline: m_multiline = toBool(v); break;
      default: raise(err::NoSuchMember);
    }
    // Reached only after a successful write: when a conversion raises, the old value and its
    // compiled pattern both stay. A write to Global drops the pattern as well, though it is no
    // compile option.
    m_compiled.reset();
    return Variant();
  }
  switch (id) {
    case kPattern: return Variant::string(m_pattern);
    case kIgnoreCase: return Variant::boolean(m_ignoreCase);
    case kGlobal: return Variant::boolean(m_global);
    case kMultiline: return Variant::boolean(m_multiline);
    case kTest:
      if (args.size() != 1) raise(err::WrongArgumentCount);
      // One match answers the question, so the search stops at the first whatever Global says.
      return Variant::boolean(!matches(plainText(args[0]), false).empty());
    case kReplace: {
      if (args.size() != 2) raise(err::WrongArgumentCount);
      std::string text = plainText(args[0]);
      if (!args[1].isObject()) return Variant::string(replace(text, toText(args[1])));
      if (!args[1].objectRef()) raise(err::ObjectNotSet);
      // The object stays alive while it runs, whatever the script does to its variable.
      std::shared_ptr<ScriptObject> function = args[1].objectRef();
      return Variant::string(replace(text, *function));
    }
    case kExecute: {
      if (args.size() != 1) raise(err::WrongArgumentCount);
      std::string text = plainText(args[0]);
      std::vector<Variant> items;
      std::size_t counted = 0, chars = 0;
      for (const Found& f : matches(text, m_global)) {
        chars += gbktext::charCount(std::string_view(text).substr(counted, f.start - counted));
        counted = f.start;
        std::vector<Variant> subs;
        for (const auto& [s, e] : f.groups)
          subs.push_back(s == std::string::npos ? Variant() : Variant::string(text.substr(s, e - s)));
        std::string value = text.substr(f.start, f.end - f.start);
        // Taken before the next statement moves value into the MatchObject.
        auto length = static_cast<std::int32_t>(gbktext::charCount(value));
        items.push_back(Variant::object(std::make_shared<MatchObject>(std::move(value), static_cast<std::int32_t>(chars),
                                                                      length, std::move(subs))));
      }
      // Without a match this is an empty collection, not an error.
      return Variant::object(std::make_shared<ListObject>("IMatchCollection2", std::move(items)));
    }
    default: raise(err::NoSuchMember);
  }
}

}  // namespace velko::script
