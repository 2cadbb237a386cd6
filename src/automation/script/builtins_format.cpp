// FormatNumber, FormatCurrency, FormatPercent and FormatDateTime, in the
// English (United States) forms VBScript gives: 1,234.50, $1,234.50,
// ($1,234.50) for a negative amount, 25.60%, Friday, January 5, 2024.
#include <cmath>
#include <cstdio>
#include <string>

#include "automation/script/builtin_table.h"
#include "automation/script/date_serial.h"
#include "automation/script/script_error.h"
#include "automation/script/variant_ops.h"

namespace velko::script {

namespace {

constexpr std::int32_t kTristateDefault = -2;

struct NumberStyle {
  std::int32_t digits = 2;
  bool leadingDigit = true;
  bool parentheses = false;
  bool group = true;
};

// The optional arguments after the value, each -1 (true), 0 (false) or
// -2 (the locale's default, passed in style).
NumberStyle styleOf(BuiltinCall& c, NumberStyle style) {
  // -1 keeps the digit count passed in; other values below 0 or above 99 are invalid calls.
  if (c.has(1)) {
    std::int32_t digits = toLong(c.arg(1));
    if (digits < -1 || digits > 99) raise(err::InvalidCall);
    if (digits != -1) style.digits = digits;
  }
  // A left-out argument or -2 keeps the preset flag, 0 clears it, and any other number sets it.
  auto tristate = [&](std::size_t i, bool& flag) {
    if (!c.has(i)) return;
    std::int32_t v = toLong(c.arg(i));
    if (v != kTristateDefault) flag = v != 0;
  };
  tristate(2, style.leadingDigit);
  tristate(3, style.parentheses);
  tristate(4, style.group);
  return style;
}

// The digits of |value| rounded half away from zero, grouped by thousands.
std::string magnitude(double value, const NumberStyle& style) {
  // Rounding happens before printing because printf may round an exact tie to the even digit.
  // 0.125 with two digits becomes 12.5, then 13, then 0.13.
  double scale = std::pow(10.0, style.digits);
  double rounded = std::round(std::fabs(value) * scale) / scale;
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.*f", style.digits, rounded);
  std::string s = buf;
  std::size_t dot = s.find('.');
  std::string whole = s.substr(0, dot), frac = dot == std::string::npos ? "" : s.substr(dot);
  if (style.group) {
    std::string grouped;
    for (std::size_t i = 0; i < whole.size(); ++i) {
      // A comma goes in wherever the digits still to come are a multiple of three: 1234567 gets
      // one with 6 left and one with 3 left, giving 1,234,567.
      if (i > 0 && (whole.size() - i) % 3 == 0) grouped.push_back(',');
      grouped.push_back(whole[i]);
    }
    whole = std::move(grouped);
  }
  // 0.5 becomes .50, but with no decimals the lone 0 stays so that the number does not vanish.
  if (!style.leadingDigit && whole == "0" && !frac.empty()) whole.clear();
  return whole + frac;
}

// Tells formatted when a negative amount shows as zero: -0.001 with two digits must read 0.00, not
// -0.00 or (0.00).
bool isZeroAfterRounding(double value, const NumberStyle& style) {
  double scale = std::pow(10.0, style.digits);
  return std::round(std::fabs(value) * scale) == 0;
}

std::string formatted(double value, const NumberStyle& style, const std::string& prefix, const std::string& suffix) {
  // The sign goes round the finished body, so it stands outside the currency mark: -$5.00 or
  // ($5.00).
  std::string body = prefix + magnitude(value, style) + suffix;
  if (value >= 0 || isZeroAfterRounding(value, style)) return body;
  return style.parentheses ? "(" + body + ")" : "-" + body;
}

double valueOf(BuiltinCall& c) {
  if (c.arg(0).isNull()) raise(err::InvalidUseOfNull);
  return toDouble(c.arg(0));
}

Variant fnFormatNumber(BuiltinCall& c) {
  // The value is read first, so a Null raises its error before the optional arguments are looked
  // at.
  double value = valueOf(c);
  return Variant::string(formatted(value, styleOf(c, NumberStyle{}), "", ""));
}

Variant fnFormatCurrency(BuiltinCall& c) {
  double value = valueOf(c);
  NumberStyle style;
  // Only a preset: a 0 as fourth argument switches to the minus sign.
  style.parentheses = true;
  return Variant::string(formatted(value, styleOf(c, style), "$", ""));
}

Variant fnFormatPercent(BuiltinCall& c) {
  // Scaled before rounding, so the digits count in the percentage: 0.256 becomes 25.60%.
  double value = valueOf(c) * 100;
  return Variant::string(formatted(value, styleOf(c, NumberStyle{}), "", "%"));
}

// Strings are tried as a date first; one that is neither a date nor a number is a type mismatch.
double serialOf(const Variant& v) {
  if (v.type() == VarType::Date) return v.doubleValue();
  if (v.isString()) {
    if (auto d = parseDate(v.text())) return *d;
  }
  if (v.isString() && !isNumeric(v)) raise(err::TypeMismatch);
  return toDouble(v);
}

Variant fnFormatDateTime(BuiltinCall& c) {
  if (c.arg(0).isNull()) raise(err::InvalidUseOfNull);
  double serial = serialOf(c.arg(0));
  std::int32_t form = c.has(1) ? toLong(c.arg(1)) : 0;
  CivilTime t = civilFromSerial(serial);
  char buf[96];
  // The cases are the vbGeneralDate to vbShortTime constants, 0 to 4. Form 2 cuts off the time
  // before formatting. Form 3 leaves the hour unpadded and form 4 pads it, so five past nine is
  // 9:05:00 or 09:05.
  switch (form) {
    case 0: return Variant::string(formatDate(serial));
    case 1:
      std::snprintf(buf, sizeof buf, "%s, %s %d, %d", weekdayName(t.weekday, false).c_str(),
                    monthName(t.month, false).c_str(), t.day, t.year);
      return Variant::string(buf);
    case 2: return Variant::string(formatDate(std::trunc(serial)));
    case 3: std::snprintf(buf, sizeof buf, "%d:%02d:%02d", t.hour, t.minute, t.second); return Variant::string(buf);
    case 4: std::snprintf(buf, sizeof buf, "%02d:%02d", t.hour, t.minute); return Variant::string(buf);
    default: raise(err::InvalidCall);
  }
}

const BuiltinEntry kFormat[] = {
    {"formatnumber", 1, 5, fnFormatNumber},
    {"formatcurrency", 1, 5, fnFormatCurrency},
    {"formatpercent", 1, 5, fnFormatPercent},
    {"formatdatetime", 1, 2, fnFormatDateTime},
};

}  // namespace

std::span<const BuiltinEntry> formatBuiltins() { return kFormat; }

}  // namespace velko::script
