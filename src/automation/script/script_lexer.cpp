/*
 * Turns script source text into a flat list of tokens in one forward pass, and can also cut the
 * same source into plain lines. The main loop looks at the byte at the current position and hands
 * over to a routine for that sort of token, which moves the position past what it read and appends
 * a token. What a byte means can depend on the last token and on whether a blank came since, so
 * both are kept as shared state. The first error is recorded with its line and stops the loop, but
 * the list still ends with an end-of-file token.
 */
#include "automation/script/script_lexer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "automation/script/date_serial.h"
#include "automation/script/script_error.h"
#include "common/gbk.h"

namespace velko::script {

namespace {

struct KeywordRow {
  const char* word;
  Keyword keyword;
};

// The words must be in lower case, because keywordOf compares them exactly with a name already
// lowered.
const KeywordRow kKeywords[] = {
    {"and", Keyword::And}, {"byref", Keyword::Byref}, {"byval", Keyword::Byval}, {"call", Keyword::Call},
    {"case", Keyword::Case}, {"class", Keyword::Class}, {"const", Keyword::Const}, {"dim", Keyword::Dim},
    {"do", Keyword::Do}, {"each", Keyword::Each}, {"else", Keyword::Else}, {"elseif", Keyword::Elseif},
    {"empty", Keyword::Empty}, {"end", Keyword::End}, {"eqv", Keyword::Eqv}, {"erase", Keyword::Erase},
    {"error", Keyword::Error}, {"exit", Keyword::Exit}, {"explicit", Keyword::Explicit},
    {"false", Keyword::False}, {"for", Keyword::For}, {"function", Keyword::Function}, {"goto", Keyword::Goto},
    {"if", Keyword::If}, {"imp", Keyword::Imp}, {"in", Keyword::In}, {"is", Keyword::Is},
    {"loop", Keyword::Loop}, {"me", Keyword::Me}, {"mod", Keyword::Mod}, {"new", Keyword::New},
    {"next", Keyword::Next}, {"not", Keyword::Not}, {"nothing", Keyword::Nothing}, {"null", Keyword::Null},
    {"on", Keyword::On}, {"option", Keyword::Option}, {"or", Keyword::Or}, {"preserve", Keyword::Preserve},
    {"private", Keyword::Private}, {"property", Keyword::Property}, {"public", Keyword::Public},
    {"randomize", Keyword::Randomize}, {"redim", Keyword::Redim}, {"resume", Keyword::Resume},
    {"select", Keyword::Select}, {"set", Keyword::Set}, {"step", Keyword::Step}, {"sub", Keyword::Sub},
    {"then", Keyword::Then}, {"to", Keyword::To}, {"true", Keyword::True}, {"until", Keyword::Until},
    {"wend", Keyword::Wend}, {"while", Keyword::While}, {"with", Keyword::With}, {"xor", Keyword::Xor},
};

Keyword keywordOf(const std::string& lower) {
  for (const KeywordRow& row : kKeywords)
    if (lower == row.word) return row.keyword;
  return Keyword::None;
}

// Bytes from 0x81 up are lead bytes of GBK characters, so names may hold Chinese text. An
// underscore can continue a name but not start one, which leaves a leading one to the line
// continuation test.
bool isNameStart(unsigned char c) { return std::isalpha(c) || c >= 0x81; }
bool isNameChar(unsigned char c) { return std::isalnum(c) || c == '_' || c >= 0x81; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Good for one run only, since run moves the result out. It keeps a view of the source, so the
// text must outlive it.
class Lexer {
 public:
  explicit Lexer(std::string_view s) : m_src(s) {}

  LexResult run() {
    while (m_pos < m_src.size() && m_result.errorNumber == 0) step();
    // Closes a last statement that has no line break after it, so the parser finds an end of
    // statement before EndOfFile whenever there are other tokens.
    endStatement("\n");
    Token eof;
    eof.kind = TokenKind::EndOfFile;
    eof.line = m_line;
    m_result.tokens.push_back(std::move(eof));
    return std::move(m_result);
  }

 private:
  void fail(int number) {
    // Later calls change nothing: the caller gets the number and line of the first error.
    if (m_result.errorNumber == 0) {
      m_result.errorNumber = number;
      m_result.errorLine = m_line;
    }
  }

  bool atStatementStart() const {
    return m_result.tokens.empty() || m_result.tokens.back().kind == TokenKind::EndOfStatement;
  }

  // The text of an end of statement says what ended it: "\n" for a line
  // break, ":" for a colon (a one-line If runs to the line break).
  void endStatement(const char* what) {
    // Blank lines and repeated colons add no token, so the list never starts with an end of
    // statement and never has two in a row: "a : : b" gives a, one end, b.
    if (!atStatementStart()) {
      Token t;
      t.kind = TokenKind::EndOfStatement;
      t.text = what;
      t.line = m_line;
      m_result.tokens.push_back(std::move(t));
    } else if (what[0] == '\n' && !m_result.tokens.empty()) {
      // Remember a colon the line break absorbed: "If c Then :" is a one-line If.
      if (m_result.tokens.back().text == ":") m_result.tokens.back().lower = ":";
      m_result.tokens.back().text = what;
    }
  }

  // The reference points into the token vector and holds only until the next token is added, so
  // callers fill it in at once. The blank seen before is used up here; ends of statement don't
  // come through push and leave it for the next token.
  Token& push(TokenKind kind) {
    Token t;
    t.kind = kind;
    t.line = m_line;
    t.spaceBefore = m_space;
    m_space = false;
    m_result.tokens.push_back(std::move(t));
    return m_result.tokens.back();
  }

  void skipToEndOfLine() {
    while (m_pos < m_src.size() && m_src[m_pos] != '\n' && m_src[m_pos] != '\r') ++m_pos;
  }

  // Each branch must move m_pos or call fail, or run would loop forever. The tests for numbers,
  // radix literals and continuations come before lexPunct, which would otherwise take their first
  // character as punctuation or reject it.
  void step() {
    char c = m_src[m_pos];
    if (c == ' ' || c == '\t' || c == '\0') {
      ++m_pos;
      m_space = true;
    } else if (c == '\r' || c == '\n') {
      // CR LF counts as one line break, and so does either character alone.
      if (c == '\r' && m_pos + 1 < m_src.size() && m_src[m_pos + 1] == '\n') ++m_pos;
      ++m_pos;
      // Comes before the line count goes up, so the token carries the line it ends.
      endStatement("\n");
      ++m_line;
      m_space = true;
    } else if (c == ':') {
      ++m_pos;
      endStatement(":");
    } else if (c == '\'') {
      skipToEndOfLine();
    } else if (c == '"') {
      lexString();
    } else if (c == '#') {
      lexDate();
    } else if (isDigit(c) || (c == '.' && m_pos + 1 < m_src.size() && isDigit(m_src[m_pos + 1]) && !memberDot())) {
      lexNumber();
    } else if (c == '&' && radixFollows()) {
      lexRadix();
    } else if (c == '_' && continuation()) {
      // joined with the next line
    } else if (isNameStart(static_cast<unsigned char>(c))) {
      lexName();
    } else {
      lexPunct();
    }
  }

  // &H1F is hexadecimal and &O17 octal; "a" &odd and "a" &hex, where a
  // name runs on past the digits, are concatenations.
  bool radixFollows() const {
    if (m_pos + 2 >= m_src.size()) return false;
    char kind = m_src[m_pos + 1];
    bool hex = kind == 'h' || kind == 'H';
    if (!hex && kind != 'o' && kind != 'O') return false;
    auto isRadixDigit = [&](char d) {
      return hex ? std::isxdigit(static_cast<unsigned char>(d)) != 0 : (d >= '0' && d <= '7');
    };
    std::size_t p = m_pos + 2;
    while (p < m_src.size() && isRadixDigit(m_src[p])) ++p;
    // No digit at all means an operator. For &O18 the digits stop at 8, which is a name character,
    // so "&" becomes an operator and O18 a name.
    if (p == m_pos + 2) return false;
    return p >= m_src.size() || !isNameChar(static_cast<unsigned char>(m_src[p]));
  }

  // "." right after a name or ")" is member access, not a number.
  bool memberDot() const {
    // A blank decides it: x.5 gives a dot and then 5, while x .5 gives the number .5.
    if (m_result.tokens.empty() || m_space) return false;
    const Token& t = m_result.tokens.back();
    return t.kind == TokenKind::Name || t.text == ")";
  }

  // Succeeds when only blanks stand between the underscore and the line break or the end of the
  // source. It then skips the break without ending the statement; otherwise the position stays and
  // lexPunct reports the underscore.
  bool continuation() {
    std::size_t p = m_pos + 1;
    while (p < m_src.size() && (m_src[p] == ' ' || m_src[p] == '\t')) ++p;
    if (p < m_src.size() && m_src[p] != '\r' && m_src[p] != '\n') return false;
    if (p < m_src.size() && m_src[p] == '\r') ++p;
    if (p < m_src.size() && m_src[p] == '\n') ++p;
    m_pos = p;
    ++m_line;
    m_space = true;
    return true;
  }

  void lexString() {
    std::string text;
    ++m_pos;
    for (;;) {
      if (m_pos >= m_src.size() || m_src[m_pos] == '\r' || m_src[m_pos] == '\n') {
        fail(err::UnterminatedString);
        return;
      }
      // Goes by whole characters, so a byte inside a wider character is never tested as a quote. A
      // doubled quote stands for one: "a""b" holds a"b.
      std::size_t n = gbktext::charLength(m_src, m_pos);
      if (n == 1 && m_src[m_pos] == '"') {
        if (m_pos + 1 < m_src.size() && m_src[m_pos + 1] == '"') {
          text += '"';
          m_pos += 2;
          continue;
        }
        ++m_pos;
        break;
      }
      text.append(m_src.substr(m_pos, n));
      m_pos += n;
    }
    push(TokenKind::Literal).value = Variant::string(std::move(text));
  }

  void lexDate() {
    std::size_t end = m_src.find('#', m_pos + 1);
    std::size_t eol = m_src.find_first_of("\r\n", m_pos + 1);
    // The closing # must be on the same line; eol is npos on a last line without a break.
    if (end == std::string_view::npos || (eol != std::string_view::npos && eol < end)) {
      fail(err::InvalidCharacter);
      return;
    }
    auto serial = parseDate(m_src.substr(m_pos + 1, end - m_pos - 1));
    if (!serial) {
      fail(err::SyntaxError);
      return;
    }
    m_pos = end + 1;
    push(TokenKind::Literal).value = Variant::date(*serial);
  }

  void lexNumber() {
    std::size_t start = m_pos;
    bool isFloat = false;
    while (m_pos < m_src.size() && isDigit(m_src[m_pos])) ++m_pos;
    if (m_pos < m_src.size() && m_src[m_pos] == '.') {
      isFloat = true;
      ++m_pos;
      while (m_pos < m_src.size() && isDigit(m_src[m_pos])) ++m_pos;
    }
    if (m_pos < m_src.size() && (m_src[m_pos] == 'e' || m_src[m_pos] == 'E')) {
      std::size_t p = m_pos + 1;
      if (p < m_src.size() && (m_src[p] == '+' || m_src[p] == '-')) ++p;
      // An e counts as an exponent only when a digit follows it or its sign. 2Else therefore gives
      // the number 2 and the name Else, while 1E+5 is one number.
      if (p < m_src.size() && isDigit(m_src[p])) {
        isFloat = true;
        m_pos = p;
        while (m_pos < m_src.size() && isDigit(m_src[m_pos])) ++m_pos;
      }
    }
    std::string digits(m_src.substr(start, m_pos - start));
    double value = std::strtod(digits.c_str(), nullptr);
    // strtod returns infinity for a value too large for a double, such as 1E999.
    if (!std::isfinite(value)) {
      fail(err::Overflow);
      return;
    }
    Token& t = push(TokenKind::Literal);
    // 2147483647 is still integral, but 2147483648 becomes a number, as does 1.0 because of its
    // point.
    if (!isFloat && value <= 2147483647.0)
      t.value = Variant::integral(static_cast<std::int64_t>(value));
    else
      t.value = Variant::number(value);
    // A name may follow without a blank (For j=2To 3); the parser decides.
  }

  // Relies on radixFollows having found at least one digit and no name character after the digits.
  void lexRadix() {
    int base = (m_src[m_pos + 1] == 'h' || m_src[m_pos + 1] == 'H') ? 16 : 8;
    m_pos += 2;
    std::uint64_t value = 0;
    while (m_pos < m_src.size() && std::isxdigit(static_cast<unsigned char>(m_src[m_pos]))) {
      char c = m_src[m_pos];
      int d = isDigit(c) ? c - '0' : (std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
      if (d >= base) break;
      value = value * static_cast<unsigned>(base) + static_cast<unsigned>(d);
      // Tested after each digit, so the 64-bit value can't wrap however many digits follow.
      if (value > 0xFFFFFFFFull) {
        fail(err::Overflow);
        return;
      }
      ++m_pos;
    }
    // The "&" suffix makes a Long: &HFFFF is -1, &HFFFF& is 65535.
    bool isLong = m_pos < m_src.size() && m_src[m_pos] == '&';
    // An "&" touching the digits is taken as the suffix, not as concatenation; with a blank
    // between them it is an operator.
    if (isLong) ++m_pos;
    Token& t = push(TokenKind::Literal);
    // Up to 16 bits without the suffix the bits are read as signed: &H8000 is -32768 and &H8000&
    // is 32768. Wider values are Longs by the same rule, so &HFFFFFFFF is -1.
    if (value <= 0xFFFF && !isLong)
      t.value = Variant::integer(static_cast<std::int16_t>(static_cast<std::uint16_t>(value)));
    else
      t.value = Variant::longValue(static_cast<std::int32_t>(static_cast<std::uint32_t>(value)));
  }

  void lexName() {
    std::size_t start = m_pos;
    // Steps over whole GBK characters, because a second byte may be an ASCII one such as "\" or
    // "|" and would end the name early.
    while (m_pos < m_src.size() && isNameChar(static_cast<unsigned char>(m_src[m_pos])))
      m_pos += std::max<std::size_t>(1, gbktext::charLength(m_src, m_pos));
    std::string text(m_src.substr(start, m_pos - start));
    std::string lower = gbktext::toLowerAscii(text);
    // Rem is a comment only where a statement starts; elsewhere it becomes an ordinary name. The
    // line break is left for step, which counts the line.
    if (lower == "rem" && atStatementStart()) {
      skipToEndOfLine();
      return;
    }
    Token& t = push(TokenKind::Name);
    // A keyword is still a Name token, and only this field tells it apart.
    t.keyword = keywordOf(lower);
    t.text = std::move(text);
    t.lower = std::move(lower);
  }

  void lexPunct() {
    // Tried before single characters, or "<=" would come out as two tokens. The reversed spellings
    // are folded, so the parser sees only "<>", "<=" and ">=".
    static const char* const kTwo[] = {"<>", "<=", ">=", "=<", "=>", "><"};
    for (const char* op : kTwo) {
      if (m_src.substr(m_pos, 2) == op) {
        std::string text = op;
        if (text == "=<") text = "<=";
        if (text == "=>") text = ">=";
        if (text == "><") text = "<>";
        push(TokenKind::Punct).text = text;
        m_pos += 2;
        return;
      }
    }
    char c = m_src[m_pos];
    // strchr would also match a zero byte, but step has already taken those as blanks.
    if (std::strchr("()+-*/\\^&=<>,.", c) == nullptr) {
      fail(err::InvalidCharacter);
      return;
    }
    push(TokenKind::Punct).text = std::string(1, c);
    ++m_pos;
  }

  std::string_view m_src;
  std::size_t m_pos = 0;
  int m_line = 1;
  // True when a blank, a line break or a continuation came since the last token from push.
  bool m_space = false;
  LexResult m_result;
};

}  // namespace

LexResult tokenize(std::string_view source) { return Lexer(source).run(); }

std::vector<std::string> splitSourceLines(std::string_view source) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Using <= gives a last empty line after a final line break: "a\nb\n" yields a, b and an empty
  // line, and an empty source yields one empty line.
  while (start <= source.size()) {
    std::size_t end = source.find('\n', start);
    if (end == std::string_view::npos) end = source.size();
    std::string_view line = source.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    start = end + 1;
  }
  return lines;
}

}  // namespace velko::script
