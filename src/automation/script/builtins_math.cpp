// Numeric built-ins and VBScript's random-number generator.
#include <cmath>
#include <cstring>

#include "automation/script/builtin_table.h"
#include "automation/script/script_clock.h"
#include "automation/script/script_error.h"
#include "automation/script/variant_ops.h"

namespace velko::script {

namespace {

// Int, Fix and Abs keep an integer argument's type.
template <typename F>
Variant keepType(const Variant& v, F f) {
  // Null goes back as Null before any arithmetic, whichever of the three functions called.
  if (v.isNull()) return Variant::null();
  switch (v.type()) {
    case VarType::Empty: return Variant::integer(0);
    case VarType::Boolean:
    // The result goes on as 64 bits, so Abs(-32768) hands over 32768 whole instead of being cut to
    // 16 bits.
    case VarType::Integer: return Variant::integral(static_cast<std::int64_t>(f(static_cast<double>(v.intValue()))));
    case VarType::Long: {
      double r = f(static_cast<double>(v.intValue()));
      // Abs(-2147483648) is 2147483648, one more than a Long holds, so it becomes a Double;
      // casting it to 32 bits would be undefined.
      return r > INT32_MAX ? Variant::number(r) : Variant::longValue(static_cast<std::int32_t>(r));
    }
    case VarType::Byte: return Variant::byteValue(static_cast<std::uint8_t>(f(static_cast<double>(v.intValue()))));
    case VarType::Single: return Variant::single(static_cast<float>(f(v.doubleValue())));
    case VarType::Currency: return Variant::currency(f(v.doubleValue()));
    case VarType::Date: return Variant::date(f(v.doubleValue()));
    default: return Variant::number(f(toDouble(v)));
  }
}

Variant fnAbs(BuiltinCall& c) { return keepType(c.arg(0), [](double d) { return std::fabs(d); }); }
// Int rounds down and Fix rounds toward zero: for -2.5 they give -3 and -2.
Variant fnInt(BuiltinCall& c) { return keepType(c.arg(0), [](double d) { return std::floor(d); }); }
Variant fnFix(BuiltinCall& c) { return keepType(c.arg(0), [](double d) { return std::trunc(d); }); }

Variant fnRound(BuiltinCall& c) {
  const Variant& v = c.arg(0);
  if (v.isNull()) return Variant::null();
  std::int32_t digits = c.has(1) ? toLong(c.arg(1)) : 0;
  if (digits < 0) raise(err::InvalidCall);
  // Round keeps the argument's type: Round(True) is a Boolean.
  if (v.type() == VarType::Boolean) return v;
  // Whole numbers have nothing to round, so keepType only carries the type over, and Empty becomes
  // Integer 0. The digits check has already run, so Round(5, -1) still raises.
  if (v.type() == VarType::Integer || v.type() == VarType::Long || v.type() == VarType::Byte || v.isEmpty())
    return keepType(v, [](double d) { return d; });
  // With digits 0 the scale is 1, and 2.5 rounds to 2 while 3.5 rounds to 4.
  double scale = std::pow(10.0, digits);
  // Half to even, as VBScript rounds.
  double r = std::nearbyint(toDouble(v) * scale) / scale;
  if (v.type() == VarType::Single) return Variant::single(static_cast<float>(r));
  if (v.type() == VarType::Currency) return Variant::currency(r);
  return Variant::number(r);
}

Variant fnSqr(BuiltinCall& c) {
  double d = toDouble(c.arg(0));
  // Raised here because std::sqrt would quietly return NaN.
  if (d < 0) raise(err::InvalidCall);
  return Variant::number(std::sqrt(d));
}

Variant fnSgn(BuiltinCall& c) {
  double d = toDouble(c.arg(0));
  return Variant::integer(static_cast<std::int16_t>(d > 0 ? 1 : (d < 0 ? -1 : 0)));
}

Variant fnExp(BuiltinCall& c) {
  double r = std::exp(toDouble(c.arg(0)));
  // Arguments above about 709.78 exceed the range of a double and give infinity, which is reported
  // as an error.
  if (!std::isfinite(r)) raise(err::Overflow);
  return Variant::number(r);
}

Variant fnLog(BuiltinCall& c) {
  double d = toDouble(c.arg(0));
  if (d <= 0) raise(err::InvalidCall);
  return Variant::number(std::log(d));
}

Variant fnSin(BuiltinCall& c) { return Variant::number(std::sin(toDouble(c.arg(0)))); }
Variant fnCos(BuiltinCall& c) { return Variant::number(std::cos(toDouble(c.arg(0)))); }
Variant fnTan(BuiltinCall& c) { return Variant::number(std::tan(toDouble(c.arg(0)))); }
Variant fnAtn(BuiltinCall& c) { return Variant::number(std::atan(toDouble(c.arg(0)))); }

// Copies the bits with memcpy, because reading a float through an integer pointer is undefined
// behaviour.
std::uint32_t floatBits(float f) {
  std::uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

Variant fnRnd(BuiltinCall& c) {
  RandomState& r = c.services().random;
  if (c.has(0)) {
    double n = toDouble(c.arg(0));
    // Rnd(0) repeats the last number and leaves the seed alone, so the sequence does not move on.
    if (n == 0) return Variant::number(r.last);
    if (n < 0) {
      std::uint32_t bits = floatBits(static_cast<float>(n));
      // The mask drops the top byte, so that byte is added in first. Rnd(-1) has bits BF800000 and
      // gives seed 8000BF, which the step below then advances; the same negative argument
      // therefore gives the same number each time.
      r.seed = (bits + (bits >> 24)) & 0xFFFFFF;
    }
  }
  // Wrapping at 32 bits does no harm, as only the low 24 bits are kept. Seed 0 becomes C39EC3, or
  // 12820163, and the number returned is about 0.76414.
  r.seed = (r.seed * 0x43FD43FDu + 0xC39EC3u) & 0xFFFFFF;
  r.last = static_cast<float>(r.seed) / 16777216.0f;
  return Variant::number(r.last);
}

// Each row holds the name in lower case, the fewest and most arguments, and the function. A
// function with an optional argument tests for it with has().
const BuiltinEntry kMath[] = {
    {"abs", 1, 1, fnAbs}, {"int", 1, 1, fnInt}, {"fix", 1, 1, fnFix}, {"round", 1, 2, fnRound},
    {"sqr", 1, 1, fnSqr}, {"sgn", 1, 1, fnSgn}, {"exp", 1, 1, fnExp}, {"log", 1, 1, fnLog},
    {"sin", 1, 1, fnSin}, {"cos", 1, 1, fnCos}, {"tan", 1, 1, fnTan}, {"atn", 1, 1, fnAtn},
    {"rnd", 0, 1, fnRnd},
};

}  // namespace

std::span<const BuiltinEntry> mathBuiltins() { return kMath; }

double secondsSinceMidnight(const BuiltinServices& services) {
  // Without a clock the answer is 0; otherwise 01:02:03.500 gives 3723.5.
  if (!services.clock) return 0;
  LocalDateTime t = services.clock->localNow();
  return t.hour * 3600.0 + t.minute * 60.0 + t.second + t.millisecond / 1000.0;
}

// Replaces only the middle 16 bits of the seed and keeps its low byte, so the numbers that follow
// also depend on the earlier state. Calling Rnd with a negative number first makes them
// repeatable.
void randomize(BuiltinServices& services, const Variant* seed) {
  std::uint32_t high;
  if (seed) {
    double d = toDouble(*seed);
    std::uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    // Only the upper half of the double counts, so seeds that differ just in the low 32 bits act
    // alike.
    high = static_cast<std::uint32_t>(bits >> 32);
  } else {
    high = floatBits(static_cast<float>(secondsSinceMidnight(services)));
  }
  // Folds the two halves together and moves them to bits 8 to 23. Seed 1 has the upper half
  // 3FF00000, which gives 3FF000.
  std::uint32_t mixed = ((high & 0xFFFF) ^ (high >> 16)) << 8;
  RandomState& r = services.random;
  r.seed = (r.seed & 0xFF0000FFu) | (mixed & 0x00FFFF00u);
}

}  // namespace velko::script
