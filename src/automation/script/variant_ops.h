#pragma once
// VBScript's conversion rules and operators over Variants. Every failure is a
// ScriptError with the number VBScript gives (13, 6, 11, 94 ...).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "automation/script/variant.h"

namespace velko::script {

enum class BinaryOp { Add, Sub, Mul, Div, IntDiv, Mod, Pow, Concat, Eq, Ne, Lt, Gt, Le, Ge, Is, And, Or, Xor, Eqv, Imp };

// A numeric string as VBScript reads it: blanks around, sign, decimals,
// exponent, &H hex and &O octal.
std::optional<double> parseNumber(std::string_view text);
std::string formatNumber(double value);
// A Single shows 7 significant digits.
std::string formatSingle(double value);

double toDouble(const Variant& v);
// Rounded half to even, as CLng does; 6 when out of range.
std::int32_t toLong(const Variant& v);
std::int16_t toInteger(const Variant& v);
bool toBool(const Variant& v);
std::string toText(const Variant& v);
// The text of a value for reading: a String's own text where it is, any
// other value converted (as toText) and held here.
class TextOf {
 public:
  explicit TextOf(const Variant& v) {
    if (v.isString()) {
      m_view = v.text();
    } else {
      m_own = toText(v);
      m_view = m_own;
    }
  }
  TextOf(const TextOf&) = delete;
  TextOf& operator=(const TextOf&) = delete;
  std::string_view view() const { return m_view; }
  operator std::string_view() const { return m_view; }

 private:
  std::string m_own;
  std::string_view m_view;
};
// What IsNumeric answers.
bool isNumeric(const Variant& v);

// The value of a condition (If, Do While ...): Null is false.
bool isTrue(const Variant& v);

Variant arithmetic(BinaryOp op, const Variant& a, const Variant& b);
[[noreturn]] void raiseOverflow();

// + - * Mod \ of two Integers or Longs, the arithmetic loops and subscripts
// do, inline: the result goes into out (which may be one of the operands)
// as an Integer while both are Integers and it fits, else a Long while it
// fits. False, out untouched, for everything else (other types, a result
// beyond a Long, a zero divisor): the general rules take it. Raises 6 for
// the one quotient a Long cannot hold (the smallest Long \ -1).
inline bool isIntegerOrLong(VarType t) { return t == VarType::Integer || t == VarType::Long; }

[[gnu::always_inline]] inline bool integerArithmetic(BinaryOp op, const Variant& a, const Variant& b, Variant& out) {
  const VarType ta = a.type(), tb = b.type();
  if (!isIntegerOrLong(ta) || !isIntegerOrLong(tb)) return false;
  const std::int64_t x = a.intValue(), y = b.intValue();
  std::int64_t r = 0;
  switch (op) {
    case BinaryOp::Add: r = x + y; break;
    case BinaryOp::Sub: r = x - y; break;
    case BinaryOp::Mul: r = x * y; break;
    case BinaryOp::Mod:
      if (y == 0) return false;
      r = x % y;
      break;
    case BinaryOp::IntDiv:
      if (y == 0) return false;
      r = x / y;
      if (r > INT32_MAX) raiseOverflow();
      break;
    default: return false;
  }
  if (ta == VarType::Integer && tb == VarType::Integer && r >= INT16_MIN && r <= INT16_MAX) {
    out.assignInteger(VarType::Integer, static_cast<std::int32_t>(r));
    return true;
  }
  if (r < INT32_MIN || r > INT32_MAX) return false;
  out.assignInteger(VarType::Long, static_cast<std::int32_t>(r));
  return true;
}
Variant concatenate(const Variant& a, const Variant& b);
// text & value for a value that is not Null, appended in place (14 past the
// string cap).
void appendText(std::string& text, const Variant& value);
Variant negate(const Variant& v);
Variant logicalNot(const Variant& v);
Variant logical(BinaryOp op, const Variant& a, const Variant& b);

// Three-way comparison; nullopt when either side is Null. A "hard" operand is
// one written as a literal in the script: a string compared with a numeric
// literal is read as a number, a number compared with a string literal is
// read as a string, and two variables of those types order the number first.
std::optional<int> compareValues(const Variant& a, const Variant& b, bool aHard, bool bHard,
                                 bool textCompare = false);
Variant comparison(BinaryOp op, const Variant& a, const Variant& b, bool aHard, bool bHard);

// Strings a script builds are capped; longer ones fail with 14 instead of
// exhausting memory.
constexpr std::size_t kMaxStringBytes = 64u << 20;
void checkStringSize(std::size_t bytes);

}  // namespace velko::script
