#include "automation/script/variant_ops.h"

#include <charconv>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "automation/script/date_serial.h"
#include "automation/script/script_error.h"
#include "common/gbk.h"

namespace velko::script {

namespace {

// The rank of an operand in arithmetic: the result takes the wider type, in
// VBScript's order of precision (Byte, Integer, Long, Single, Double,
// Currency), a Date above all.
enum Rank { REmpty, RByte, RBoolean, RInteger, RLong, RSingle, RDouble, RCurrency, RDate };

// A String ranks as a Double, so "3" * 2 is the Double 6. Null, arrays and objects have no rank
// and raise a type mismatch, which is why callers settle Null first.
Rank rankOf(const Variant& v) {
  switch (v.type()) {
    case VarType::Empty: return REmpty;
    case VarType::Byte: return RByte;
    case VarType::Boolean: return RBoolean;
    case VarType::Integer: return RInteger;
    case VarType::Long: return RLong;
    case VarType::Single: return RSingle;
    case VarType::Currency: return RCurrency;
    case VarType::Date: return RDate;
    case VarType::Double:
    case VarType::String: return RDouble;
    default: raise(err::TypeMismatch);
  }
}

bool isIntegral(const Variant& v) {
  VarType t = v.type();
  return t == VarType::Empty || t == VarType::Boolean || t == VarType::Byte || t == VarType::Integer ||
         t == VarType::Long;
}

// The narrowest integer type allowed by the operands' ranks that holds the
// value: Byte + Byte stays a Byte until it overflows into an Integer.
Variant integerResult(std::int64_t value, Rank rank) {
  // The rank is only a floor: a failed test falls through to the next wider type. With RByte, 200
  // + 100 = 300 misses the Byte range and becomes an Integer, and so does 3 - 5 = -2.
  if (rank <= RByte && value >= 0 && value <= 255) return Variant::byteValue(static_cast<std::uint8_t>(value));
  if (rank <= RInteger && value >= INT16_MIN && value <= INT16_MAX)
    return Variant::integer(static_cast<std::int16_t>(value));
  if (value >= INT32_MIN && value <= INT32_MAX) return Variant::longValue(static_cast<std::int32_t>(value));
  // Wider than a Long, so the value goes on as a Double: 100000 * 100000 gives 10000000000.
  return Variant::number(static_cast<double>(value));
}

// A Date holds 100 to 9999; arithmetic that leaves that range overflows.
Variant dateResult(double serial) {
  if (!inDateRange(serial)) raise(err::Overflow);
  return Variant::date(serial);
}

constexpr double kMaxCurrency = 922337203685477.5807;

// A Currency keeps four decimals, rounded half to even as VBScript rounds.
Variant currencyResult(double value) {
  // 1.23456 scales to 12345.6, rounds to 12346 and is kept as 1.2346. Half to even comes from
  // nearbyint under the default rounding mode.
  double scaled = std::nearbyint(value * 10000.0);
  // Written as a negated <= so that a NaN, which fails the comparison, is refused too.
  if (!(std::fabs(scaled / 10000.0) <= kMaxCurrency)) raise(err::Overflow);
  return Variant::currency(scaled / 10000.0);
}

// A floating result of the operands' rank: Single while it fits (a Single
// meeting a Long gives a Double), Currency, or Double.
Variant floatingResult(double value, Rank ra, Rank rb) {
  if (!std::isfinite(value)) raise(err::Overflow);
  Rank top = ra > rb ? ra : rb;
  if (top == RCurrency) return currencyResult(value);
  // A value too large for a float widens to a Double instead of failing. Both ranks are tested for
  // Long because top alone would still say RSingle.
  if (top == RSingle && ra != RLong && rb != RLong && std::fabs(value) <= std::numeric_limits<float>::max())
    return Variant::single(static_cast<float>(value));
  return Variant::number(value);
}

bool equalsWordNoCase(std::string_view text, std::string_view word) { return gbktext::equalsNoCase(text, word); }

std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

int threeWay(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }

int compareText(const std::string& a, const std::string& b, bool textCompare) {
  // Without textCompare the raw bytes decide, so "B" sorts before "a".
  int r = textCompare ? gbktext::toLowerAscii(a).compare(gbktext::toLowerAscii(b)) : a.compare(b);
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

}  // namespace

void checkStringSize(std::size_t bytes) {
  if (bytes > kMaxStringBytes) raise(err::OutOfStringSpace);
}

// The scan must consume the whole text, so "12abc" gives nullopt and not 12. Accepted characters
// are copied to buf in the form strtod reads.
std::optional<double> parseNumber(std::string_view text) {
  std::string_view s = trimBlanks(text);
  if (s.empty()) return std::nullopt;
  // "&H" alone is too short for this branch and falls to the decimal scan, which finds no digits
  // and rejects it.
  if (s.size() > 2 && s[0] == '&') {
    int base = (s[1] == 'h' || s[1] == 'H') ? 16 : ((s[1] == 'o' || s[1] == 'O') ? 8 : 0);
    if (base == 0) return std::nullopt;
    std::uint64_t value = 0;
    for (std::size_t i = 2; i < s.size(); ++i) {
      char c = s[i];
      int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : 99;
      if (d >= base) return std::nullopt;
      value = value * static_cast<unsigned>(base) + static_cast<unsigned>(d);
      // Tested after each digit, so the 64-bit product can never wrap, however long the text is.
      if (value > 0xFFFFFFFFull) return std::nullopt;
    }
    // The value, not the digit count, picks the width whose sign bit applies: &HFFFF and
    // &H0000FFFF are both -1, &H8000 is -32768, and &H10000 is 65536.
    if (value <= 0xFFFF) return static_cast<double>(static_cast<std::int16_t>(value));
    return static_cast<double>(static_cast<std::int32_t>(static_cast<std::uint32_t>(value)));
  }
  std::string buf;
  std::size_t i = 0;
  if (s[i] == '+' || s[i] == '-') buf += s[i++];
  bool digits = false;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) buf += s[i++], digits = true;
  // Whole numbers, what scripts read out of game text, without the library's
  // general parse (exact below 10^18).
  if (digits && i == s.size() && buf.size() <= 18) {
    // Eighteen digits stay below the 64-bit limit of about 9.22 * 10^18, so the loop cannot
    // overflow. The sign is skipped here and applied on return.
    std::int64_t whole = 0;
    for (char c : buf)
      if (c >= '0' && c <= '9') whole = whole * 10 + (c - '0');
    return static_cast<double>(buf[0] == '-' ? -whole : whole);
  }
  if (i < s.size() && s[i] == '.') {
    buf += s[i++];
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) buf += s[i++], digits = true;
  }
  // Digits on one side of the point are enough: ".5" and "5." pass, "." and "+" do not.
  if (!digits) return std::nullopt;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
    // strtod knows no D exponent, so "1D3" is rewritten as "1e3" and gives 1000.
    buf += 'e';
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) buf += s[i++];
    bool expDigits = false;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) buf += s[i++], expDigits = true;
    if (!expDigits) return std::nullopt;
  }
  if (i != s.size()) return std::nullopt;
  double value = std::strtod(buf.c_str(), nullptr);
  // "1e999" parses to infinity and is rejected here.
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

std::string formatSingle(double value) {
  if (value == 0) return "0";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.7G", value);
  return buf;
}

std::string formatNumber(double value) {
  // Negative zero also compares equal to 0 and would otherwise print as "-0".
  if (value == 0) return "0";
  char buf[64];
  // Fifteen significant digits hide binary noise: 0.1 + 0.2 shows as 0.3. From 1E+15 up, the
  // format switches to an exponent.
  std::snprintf(buf, sizeof buf, "%.15G", value);
  return buf;
}

double toDouble(const Variant& v) {
  switch (v.type()) {
    case VarType::Empty: return 0;
    case VarType::Boolean:
    case VarType::Byte:
    case VarType::Integer:
    case VarType::Long: return v.intValue();
    case VarType::Single:
    case VarType::Double:
    case VarType::Currency:
    case VarType::Date: return v.doubleValue();
    case VarType::String: {
      // "True" is no number: CDbl("True") is a type mismatch, as in VBScript.
      if (auto n = parseNumber(v.text())) return *n;
      raise(err::TypeMismatch);
    }
    case VarType::Null: raise(err::InvalidUseOfNull);
    default: raise(err::TypeMismatch);
  }
}

std::int32_t toLong(const Variant& v) {
  if (v.type() == VarType::Integer || v.type() == VarType::Long || v.type() == VarType::Boolean ||
      v.type() == VarType::Byte)
    return v.intValue();
  // Rounding comes before the range test: 2147483647.4 still fits, 2147483647.5 rounds up and
  // overflows. The halves 0.5, 1.5 and 2.5 give 0, 2 and 2.
  double d = std::nearbyint(toDouble(v));
  if (!(d >= INT32_MIN && d <= INT32_MAX)) raise(err::Overflow);
  return static_cast<std::int32_t>(d);
}

std::int16_t toInteger(const Variant& v) {
  std::int32_t l = v.type() == VarType::Long ? v.intValue() : 0;
  if (v.type() != VarType::Long) {
    double d = std::nearbyint(toDouble(v));
    if (!(d >= INT16_MIN && d <= INT16_MAX)) raise(err::Overflow);
    return static_cast<std::int16_t>(d);
  }
  if (l < INT16_MIN || l > INT16_MAX) raise(err::Overflow);
  return static_cast<std::int16_t>(l);
}

bool toBool(const Variant& v) {
  switch (v.type()) {
    case VarType::Empty: return false;
    case VarType::Boolean:
    case VarType::Byte:
    case VarType::Integer:
    case VarType::Long: return v.intValue() != 0;
    case VarType::Single:
    case VarType::Double:
    case VarType::Currency:
    case VarType::Date: return v.doubleValue() != 0;
    case VarType::String:
      if (equalsWordNoCase(v.text(), "true")) return true;
      if (equalsWordNoCase(v.text(), "false")) return false;
      if (auto n = parseNumber(v.text())) return *n != 0;
      raise(err::TypeMismatch);
    case VarType::Null: raise(err::InvalidUseOfNull);
    default: raise(err::TypeMismatch);
  }
}

std::string toText(const Variant& v) {
  switch (v.type()) {
    case VarType::Empty: return {};
    case VarType::Boolean: return v.boolValue() ? "True" : "False";
    case VarType::Byte:
    case VarType::Integer:
    case VarType::Long: return std::to_string(v.intValue());
    case VarType::Single: return formatSingle(v.doubleValue());
    case VarType::Double:
    case VarType::Currency: return formatNumber(v.doubleValue());
    case VarType::Date: return formatDate(v.doubleValue());
    case VarType::String: return v.text();
    case VarType::Null: raise(err::InvalidUseOfNull);
    default: raise(err::TypeMismatch);
  }
}

bool isNumeric(const Variant& v) {
  switch (v.type()) {
    case VarType::Empty:
    case VarType::Boolean:
    case VarType::Byte:
    case VarType::Integer:
    case VarType::Long:
    case VarType::Single:
    case VarType::Double:
    case VarType::Currency: return true;
    case VarType::String: return parseNumber(v.text()).has_value();
    default: return false;
  }
}

// Null is tested first because toBool raises on it.
bool isTrue(const Variant& v) { return !v.isNull() && toBool(v); }

void raiseOverflow() { raise(err::Overflow); }

// The stages depend on their order: Null must be answered before rankOf, which raises on it, and
// two strings must be joined before they would rank as Doubles.
Variant arithmetic(BinaryOp op, const Variant& a, const Variant& b) {
  {
    Variant out;
    // False is no error: a zero divisor or a result beyond a Long goes on to the general cases
    // below.
    if (integerArithmetic(op, a, b, out)) return out;
  }
  if (a.isNull() || b.isNull()) return Variant::null();
  // Plus joins only when neither side is a number: "1" + "2" is "12", but "1" + 2 is 3. Two Empty
  // operands are left out and add up to an Integer 0.
  if (op == BinaryOp::Add && (a.isString() || a.isEmpty()) && (b.isString() || b.isEmpty()) &&
      (a.isString() || b.isString()))
    return concatenate(a, b);
  Rank ra = rankOf(a), rb = rankOf(b);
  Rank top = ra > rb ? ra : rb;
  switch (op) {
    case BinaryOp::Add:
    case BinaryOp::Sub:
    case BinaryOp::Mul: {
      if (top <= RLong && isIntegral(a) && isIntegral(b)) {
        // 64 bits hold even the product of the two smallest Longs, 2^62.
        std::int64_t x = a.intValue(), y = b.intValue();
        std::int64_t r = op == BinaryOp::Add ? x + y : op == BinaryOp::Sub ? x - y : x * y;
        // Two Empty operands rank below Byte and would otherwise give a Byte.
        return integerResult(r, top == REmpty ? RInteger : top);
      }
      double x = toDouble(a), y = toDouble(b);
      double r = op == BinaryOp::Add ? x + y : op == BinaryOp::Sub ? x - y : x * y;
      if (!std::isfinite(r)) raise(err::Overflow);
      // A Date plus or minus a number is a Date again. The difference of two Dates is a count of
      // days and stays a Double, as does a product.
      if (top == RDate && op != BinaryOp::Mul && !(op == BinaryOp::Sub && ra == RDate && rb == RDate))
        return dateResult(r);
      if (top == RDate) return Variant::number(r);
      return floatingResult(r, ra, rb);
    }
    case BinaryOp::Div: {
      double x = toDouble(a), y = toDouble(b);
      // 0 / 0 reports an overflow, 1 / 0 a division by zero.
      if (y == 0) raise(x == 0 ? err::Overflow : err::DivisionByZero);
      double r = x / y;
      if (!std::isfinite(r)) raise(err::Overflow);
      // Dividing Currency keeps Currency; everything else divides to a Double.
      if (top == RCurrency) return currencyResult(r);
      return Variant::number(r);
    }
    case BinaryOp::IntDiv:
    case BinaryOp::Mod: {
      std::int64_t x = toLong(a), y = toLong(b);
      if (y == 0) raise(err::DivisionByZero);
      std::int64_t r = op == BinaryOp::IntDiv ? x / y : x % y;
      // Both sides are Longs by now, so the quotient is one too (or it overflows).
      if (r > INT32_MAX) raise(err::Overflow);
      return integerResult(r, top == RByte ? RByte : top <= RInteger ? RInteger : RLong);
    }
    case BinaryOp::Pow: {
      double r = std::pow(toDouble(a), toDouble(b));
      // A negative base with a fractional exponent, such as (-8) ^ 0.5, gives NaN; 0 ^ -1 gives
      // infinity and counts as an overflow.
      if (std::isnan(r)) raise(err::InvalidCall);
      if (!std::isfinite(r)) raise(err::Overflow);
      return Variant::number(r);
    }
    default: raise(err::InternalError);
  }
}

// text & value, in place. Integers are written straight into the text.
void appendText(std::string& text, const Variant& value) {
  if (value.type() == VarType::Integer || value.type() == VarType::Long) {
    // The longest value, -2147483648, takes 11 characters, so to_chars cannot run out of room.
    char digits[16];
    auto end = std::to_chars(digits, digits + sizeof digits, value.intValue()).ptr;
    auto count = static_cast<std::size_t>(end - digits);
    checkStringSize(text.size() + count);
    text.append(digits, count);
    return;
  }
  if (value.isString()) {
    checkStringSize(text.size() + value.text().size());
    text += value.text();
    return;
  }
  // Conversion and size check both precede the append, so text is unchanged when either raises.
  std::string tail = toText(value);
  checkStringSize(text.size() + tail.size());
  text += tail;
}

Variant concatenate(const Variant& a, const Variant& b) {
  // A single Null joins as empty text, unlike with +, where one Null makes the result Null.
  if (a.isNull() && b.isNull()) return Variant::null();
  std::string left = a.isNull() ? std::string() : toText(a);
  std::string right = b.isNull() ? std::string() : toText(b);
  checkStringSize(left.size() + right.size());
  left += right;
  return Variant::string(std::move(left));
}

Variant negate(const Variant& v) {
  switch (v.type()) {
    case VarType::Null: return Variant::null();
    case VarType::Empty: return Variant::integer(0);
    case VarType::Boolean:
    case VarType::Byte:
    // Widened before the minus: negating -32768 gives 32768, which becomes a Long.
    case VarType::Integer: return integerResult(-static_cast<std::int64_t>(v.intValue()), RInteger);
    // Negating the smallest Long gives 2147483648, which becomes a Double.
    case VarType::Long: return integerResult(-static_cast<std::int64_t>(v.intValue()), RLong);
    case VarType::Single: return Variant::single(static_cast<float>(-v.doubleValue()));
    case VarType::Currency: return Variant::currency(-v.doubleValue());
    case VarType::Date: return dateResult(-v.doubleValue());
    default: return Variant::number(-toDouble(v));
  }
}

Variant logicalNot(const Variant& v) {
  if (v.isNull()) return Variant::null();
  if (v.type() == VarType::Boolean) return Variant::boolean(!v.boolValue());
  std::int32_t x = toLong(v);
  // Kept to eight bits, so Not 5 is 250 for a Byte, where an Integer gives -6.
  if (v.type() == VarType::Byte) return Variant::byteValue(static_cast<std::uint8_t>(~x & 0xFF));
  return integerResult(~static_cast<std::int64_t>(x), rankOf(v) <= RInteger ? RInteger : RLong);
}

Variant logical(BinaryOp op, const Variant& a, const Variant& b) {
  bool an = a.isNull(), bn = b.isNull();
  if (an || bn) {
    // Three-valued logic: a known operand can still decide the result.
    auto known = [](const Variant& v) { return toLong(v); };
    if (an && bn) return Variant::null();
    std::int32_t k = known(an ? b : a);
    if (op == BinaryOp::And && k == 0) return b.type() == VarType::Boolean || a.type() == VarType::Boolean ? Variant::boolean(false) : Variant::integer(0);
    if (op == BinaryOp::Or && k == -1) return Variant::boolean(true);
    // Imp means (Not a) Or b, so a true right side or a false left side decides it whatever the
    // Null stands for.
    if (op == BinaryOp::Imp && ((an && k == -1) || (bn && k == 0))) return Variant::boolean(true);
    return Variant::null();
  }
  bool bothBool = a.type() == VarType::Boolean && b.type() == VarType::Boolean;
  std::int64_t x = toLong(a), y = toLong(b), r = 0;
  switch (op) {
    case BinaryOp::And: r = x & y; break;
    case BinaryOp::Or: r = x | y; break;
    case BinaryOp::Xor: r = x ^ y; break;
    case BinaryOp::Eqv: r = ~(x ^ y); break;
    case BinaryOp::Imp: r = ~x | y; break;
    default: raise(err::InternalError);
  }
  // Two Booleans give a Boolean: False Eqv False is ~0 = -1, hence True. Other operands keep their
  // bits, so 12 And 10 is 8.
  if (bothBool) return Variant::boolean(r != 0);
  Rank top = rankOf(a) > rankOf(b) ? rankOf(a) : rankOf(b);
  // Bitwise work on two sign-extended Longs stays within a Long, so the cast loses nothing.
  return integerResult(static_cast<std::int32_t>(r), top <= RInteger ? RInteger : RLong);
}

std::optional<int> compareValues(const Variant& a, const Variant& b, bool aHard, bool bHard, bool textCompare) {
  if (a.isNull() || b.isNull()) return std::nullopt;
  if (a.isArray() || b.isArray() || a.isObject() || b.isObject()) raise(err::TypeMismatch);
  bool as = a.isString(), bs = b.isString();
  if (!as && !bs) return threeWay(toDouble(a), toDouble(b));
  if (as && bs) return compareText(a.text(), b.text(), textCompare);
  const Variant& str = as ? a : b;
  const Variant& num = as ? b : a;
  bool strHard = as ? aHard : bHard;
  bool numHard = as ? bHard : aHard;
  int sign = as ? 1 : -1;  // result is for (str, num); flip when a is the number
  // Empty equals "" here, while against a number it counts as 0 above.
  if (num.isEmpty()) return sign * compareText(str.text(), std::string(), textCompare);
  // A Boolean meets a string as its name: "True" = True.
  if (num.type() == VarType::Boolean) return sign * compareText(str.text(), toText(num), textCompare);
  // A literal 9 against a variable holding "10" compares 10 with 9. This test precedes strHard, so
  // a numeric literal wins over a string literal.
  if (numHard) {
    auto n = parseNumber(str.text());
    if (!n) raise(err::TypeMismatch);
    return sign * threeWay(*n, toDouble(num));
  }
  // A literal "10" against a variable holding 9 compares "10" with "9" as text, so the string is
  // the smaller.
  if (strHard) return sign * compareText(str.text(), toText(num), textCompare);
  return sign;  // a number orders before a string
}

Variant comparison(BinaryOp op, const Variant& a, const Variant& b, bool aHard, bool bHard) {
  std::optional<int> c;
  if (isIntegerOrLong(a.type()) && isIntegerOrLong(b.type()))
    c = a.intValue() < b.intValue() ? -1 : a.intValue() > b.intValue() ? 1 : 0;
  else
    c = compareValues(a, b, aHard, bHard);
  // The result stays Null, which isTrue later takes as false.
  if (!c) return Variant::null();
  switch (op) {
    case BinaryOp::Eq: return Variant::boolean(*c == 0);
    case BinaryOp::Ne: return Variant::boolean(*c != 0);
    case BinaryOp::Lt: return Variant::boolean(*c < 0);
    case BinaryOp::Gt: return Variant::boolean(*c > 0);
    case BinaryOp::Le: return Variant::boolean(*c <= 0);
    case BinaryOp::Ge: return Variant::boolean(*c >= 0);
    default: raise(err::InternalError);
  }
}

}  // namespace velko::script
