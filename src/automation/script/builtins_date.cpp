// Date and time built-ins over date serials.
#include <cmath>
#include <string>

#include "automation/script/builtin_table.h"
#include "automation/script/date_serial.h"
#include "automation/script/script_clock.h"
#include "automation/script/script_error.h"
#include "automation/script/variant_ops.h"
#include "common/gbk.h"

namespace velko::script {

namespace {

// The whole part of the serial is the day and the fraction is the time of day. Without a clock the
// result is serial 0 instead of an error.
double nowSerial(const BuiltinServices& s) {
  if (!s.clock) return 0;
  LocalDateTime t = s.clock->localNow();
  return dateSerial(t.year, t.month, t.day) + timeSerial(t.hour, t.minute, t.second);
}

// A string is tried as a date first and as a plain number only after that. Date values and parsed
// dates return at once, so the range check applies to numbers and numeric strings, which may hold
// anything.
double toDateSerial(const Variant& v) {
  if (v.type() == VarType::Date) return v.doubleValue();
  double serial;
  if (v.isString()) {
    if (auto d = parseDate(v.text())) return *d;
    auto n = parseNumber(v.text());
    if (!n) raise(err::TypeMismatch);
    serial = *n;
  } else {
    serial = toDouble(v);
  }
  if (!inDateRange(serial)) raise(err::Overflow);
  return serial;
}

// One instance is made for each calendar field named in the table below. Null gives Null instead
// of an error, and the narrowing cast relies on the years staying within four digits.
template <int CivilTime::*Field>
Variant part(BuiltinCall& c) {
  if (c.arg(0).isNull()) return Variant::null();
  return Variant::integer(static_cast<std::int16_t>(civilFromSerial(toDateSerial(c.arg(0))).*Field));
}

Variant fnNow(BuiltinCall& c) { return Variant::date(nowSerial(c.services())); }
Variant fnDate(BuiltinCall& c) { return Variant::date(std::floor(nowSerial(c.services()))); }
Variant fnTime(BuiltinCall& c) {
  double now = nowSerial(c.services());
  return Variant::date(now - std::floor(now));
}
Variant fnTimer(BuiltinCall& c) {
  // Rounded to hundredths of a second before the narrowing to float: 12.3456 becomes 1235
  // hundredths, then 12.35.
  return Variant::single(static_cast<float>(std::round(secondsSinceMidnight(c.services()) * 100) / 100));
}

// DateSerial reads a year of two digits as the Windows default does: 0-29
// are 2000-2029, 30-99 are 1930-1999. The result must fall in 100-9999.
Variant fnDateSerial(BuiltinCall& c) {
  int year = toInteger(c.arg(0)), month = toInteger(c.arg(1)), day = toInteger(c.arg(2));
  if (year >= 0 && year < 30) year += 2000;
  else if (year >= 30 && year < 100) year += 1900;
  double serial = dateSerial(year, month, day);
  if (!inDateRange(serial)) raise(err::InvalidCall);
  return Variant::date(serial);
}

// The first day of the week an argument names: 1 Sunday ... 7 Saturday; 0 (the
// system's) is Sunday here. Anything else is an invalid call.
int firstDayOfWeek(BuiltinCall& c, std::size_t i) {
  if (!c.has(i)) return 1;
  if (c.arg(i).isNull()) raise(err::InvalidUseOfNull);
  std::int32_t day = toLong(c.arg(i));
  if (day < 0 || day > 7) raise(err::InvalidCall);
  return day == 0 ? 1 : day;
}

Variant fnWeekday(BuiltinCall& c) {
  // The first day is checked before the date, so a bad one raises an error even when the date is
  // Null.
  int first = firstDayOfWeek(c, 1);
  if (c.arg(0).isNull()) return Variant::null();
  int sundayBased = civilFromSerial(toDateSerial(c.arg(0))).weekday;
  // Counts from the chosen first day, with 7 added so the remainder cannot be negative. With
  // Monday (2) as first day, Wednesday (4) gives 2 + 1 = 3 and Sunday (1) gives 6 + 1 = 7.
  return Variant::integer(static_cast<std::int16_t>((sundayBased - first + 7) % 7 + 1));
}

Variant fnTimeSerial(BuiltinCall& c) {
  double t = timeSerial(toInteger(c.arg(0)), toInteger(c.arg(1)), toInteger(c.arg(2)));
  return Variant::date(t);
}

Variant fnCDate(BuiltinCall& c) {
  // Null is an error here, whereas Year, Month and the other field functions pass it through.
  if (c.arg(0).isNull()) raise(err::InvalidUseOfNull);
  return Variant::date(toDateSerial(c.arg(0)));
}

Variant fnIsDate(BuiltinCall& c) {
  const Variant& v = c.arg(0);
  if (v.type() == VarType::Date) return Variant::boolean(true);
  // Numbers are not dates to this test, although CDate accepts them.
  return Variant::boolean(v.isString() && parseDate(v.text()).has_value());
}

int daysInMonth(int year, int month) {
  // For December month + 1 is 13, so this depends on dateSerial carrying it into January of the
  // next year.
  return static_cast<int>(dateSerial(year, month + 1, 1) - dateSerial(year, month, 1));
}

double addMonths(double serial, long long months) {
  CivilTime t = civilFromSerial(serial);
  // Counting months from year 0 with January as 0 lets one division split the sum again. January
  // 31, 2024 plus one month is 24288 + 0 + 1 = 24289, which gives year 2024 and remainder 1,
  // February.
  long long total = static_cast<long long>(t.year) * 12 + (t.month - 1) + months;
  // Allows January of year 100 (1200) to December of 9999 (119999), and must come before the total
  // is narrowed to int.
  if (total < 100 * 12 || total > 9999 * 12 + 11) raise(err::InvalidCall);
  t.year = static_cast<int>(total / 12);
  t.month = static_cast<int>(total % 12) + 1;
  // The day is cut to the length of the new month, so January 31, 2024 plus one month is February
  // 29. The time of day in t is kept.
  t.day = std::min(t.day, daysInMonth(t.year, t.month));
  return serialFromCivil(t);
}

std::string intervalOf(const Variant& v) { return gbktext::toLowerAscii(toText(v)); }

Variant fnDateAdd(BuiltinCall& c) {
  std::string interval = intervalOf(c.arg(0));
  // A fractional count is cut towards zero: 1.9 adds 1 and -1.9 takes away 1.
  double n = std::trunc(toDouble(c.arg(1)));
  if (c.arg(2).isNull()) return Variant::null();
  double d = toDateSerial(c.arg(2));
  if (interval == "yyyy") return Variant::date(addMonths(d, static_cast<long long>(n) * 12));
  if (interval == "q") return Variant::date(addMonths(d, static_cast<long long>(n) * 3));
  if (interval == "m") return Variant::date(addMonths(d, static_cast<long long>(n)));
  // The remaining units have a fixed length, so they are turned into days: 36 hours are 1.5. Note
  // that "w" adds single days, like "d" and "y", and only "ww" adds weeks.
  double days;
  if (interval == "d" || interval == "y" || interval == "w") days = n;
  else if (interval == "ww") days = n * 7;
  else if (interval == "h") days = n / 24;
  else if (interval == "n") days = n / 1440;
  else if (interval == "s") days = n / 86400;
  else raise(err::InvalidCall);
  if (!inDateRange(d + days)) raise(err::InvalidCall);
  return Variant::date(d + days);
}

// Puts a serial on a straight line of whole seconds, built from its calendar fields so that
// differences are integer arithmetic. Day 2 at 01:00 is 172800 + 3600 = 176400.
long long secondsOf(double serial) {
  CivilTime t = civilFromSerial(serial);
  long long days = static_cast<long long>(dateSerial(t.year, t.month, t.day));
  return days * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

Variant fnDateDiff(BuiltinCall& c) {
  std::string interval = intervalOf(c.arg(0));
  if (c.arg(1).isNull() || c.arg(2).isNull()) return Variant::null();
  double d1 = toDateSerial(c.arg(1)), d2 = toDateSerial(c.arg(2));
  CivilTime a = civilFromSerial(d1), b = civilFromSerial(d2);
  long long s1 = secondsOf(d1), s2 = secondsOf(d2);
  // Plain division cuts towards zero, which would merge the units on both sides of 0. This one
  // rounds down: -1 over 86400 gives -1, not 0.
  auto floorDiv = [](long long x, long long y) { return x >= 0 ? x / y : -((-x + y - 1) / y); };
  // Most intervals count boundaries crossed, not time elapsed: 23:59 to 00:01 the next day is 1
  // for "d" and 1 for "h". "w" is the number of whole seven-day spans instead, while "ww" first
  // moves both dates back to their Sunday and so counts the Sundays passed.
  long long r;
  if (interval == "yyyy") r = b.year - a.year;
  else if (interval == "q") r = (b.year * 4LL + (b.month - 1) / 3) - (a.year * 4LL + (a.month - 1) / 3);
  else if (interval == "m") r = (b.year * 12LL + b.month) - (a.year * 12LL + a.month);
  else if (interval == "d" || interval == "y") r = floorDiv(s2, 86400) - floorDiv(s1, 86400);
  else if (interval == "w") r = (floorDiv(s2, 86400) - floorDiv(s1, 86400)) / 7;
  else if (interval == "ww") r = floorDiv(floorDiv(s2, 86400) - (b.weekday - 1), 7) - floorDiv(floorDiv(s1, 86400) - (a.weekday - 1), 7);
  else if (interval == "h") r = floorDiv(s2, 3600) - floorDiv(s1, 3600);
  else if (interval == "n") r = floorDiv(s2, 60) - floorDiv(s1, 60);
  else if (interval == "s") r = s2 - s1;
  else raise(err::InvalidCall);
  return Variant::integral(r);
}

Variant fnMonthName(BuiltinCall& c) {
  std::int32_t month = toLong(c.arg(0));
  if (month < 1 || month > 12) raise(err::InvalidCall);
  return Variant::string(monthName(month, c.has(1) && toBool(c.arg(1))));
}

Variant fnWeekdayName(BuiltinCall& c) {
  std::int32_t weekday = toLong(c.arg(0));
  int first = firstDayOfWeek(c, 2);
  if (weekday < 1 || weekday > 7) raise(err::InvalidCall);
  // The number counts from the first day, so it is shifted back to a Sunday-based one. With Monday
  // (2) as first day, 1 gives 1 % 7 + 1 = 2, Monday, and 7 gives 7 % 7 + 1 = 1, Sunday.
  return Variant::string(weekdayName((weekday + first - 2) % 7 + 1, c.has(1) && toBool(c.arg(1))));
}

Variant fnDateValue(BuiltinCall& c) {
  if (c.arg(0).isNull()) return Variant::null();
  return Variant::date(std::trunc(toDateSerial(c.arg(0))));
}

Variant fnTimeValue(BuiltinCall& c) {
  if (c.arg(0).isNull()) return Variant::null();
  double d = toDateSerial(c.arg(0));
  // A negative serial has a negative fraction, so the sign is dropped: -1.25 gives 0.25.
  return Variant::date(std::fabs(d - std::trunc(d)));
}

// The week of the year: week 1 holds January 1 (vbFirstJan1), or the first
// four days (vbFirstFourDays), or is the first whole week (vbFirstFullWeek).
int weekOfYear(double serial, int firstDay, int firstWeek) {
  CivilTime t = civilFromSerial(serial);
  // Goes back 0 to 6 days to the nearest firstDay on or before the given day.
  auto weekStart = [&](double day) {
    int wd = civilFromSerial(day).weekday;
    return day - ((wd - firstDay + 7) % 7);
  };
  auto firstWeekStart = [&](int year) {
    double jan1 = dateSerial(year, 1, 1);
    double start = weekStart(jan1);
    double daysInFirst = 7 - (jan1 - start);
    // With Monday weeks and the four-day rule, January 1, 2021 is a Friday, so its week starts
    // four days earlier and holds only 3 days of the year. Week 1 then starts seven days later, on
    // January 4.
    if ((firstWeek == 2 && daysInFirst < 4) || (firstWeek == 3 && daysInFirst < 7)) start += 7;
    return start;
  };
  double day = std::floor(serial);
  double start = firstWeekStart(t.year);
  // Days before week 1 belong to the last week of the year before. In the same example January 1,
  // 2021 is 368 days after the start of week 1 of 2020, so it is in week 368 / 7 + 1 = 53.
  if (day < start) start = firstWeekStart(t.year - 1);
  return static_cast<int>((day - start) / 7) + 1;
}

Variant fnDatePart(BuiltinCall& c) {
  std::string interval = intervalOf(c.arg(0));
  // Both optional arguments are checked even when the interval makes no use of them, and before
  // the Null test.
  int firstDay = firstDayOfWeek(c, 2);
  std::int32_t firstWeek = c.has(3) ? toLong(c.arg(3)) : 1;
  if (firstWeek < 0 || firstWeek > 3) raise(err::InvalidCall);
  // 0 asks for the system's rule, which is the January 1 rule here.
  if (firstWeek == 0) firstWeek = 1;
  if (c.arg(1).isNull()) return Variant::null();
  double d = toDateSerial(c.arg(1));
  CivilTime t = civilFromSerial(d);
  int r;
  if (interval == "yyyy") r = t.year;
  else if (interval == "q") r = (t.month - 1) / 3 + 1;
  else if (interval == "m") r = t.month;
  else if (interval == "y") r = static_cast<int>(std::floor(d) - dateSerial(t.year, 1, 1)) + 1;
  else if (interval == "d") r = t.day;
  else if (interval == "w") r = (t.weekday - firstDay + 7) % 7 + 1;
  else if (interval == "ww") r = weekOfYear(d, firstDay, firstWeek);
  else if (interval == "h") r = t.hour;
  else if (interval == "n") r = t.minute;
  else if (interval == "s") r = t.second;
  else raise(err::InvalidCall);
  return Variant::integer(static_cast<std::int16_t>(r));
}

const BuiltinEntry kDate[] = {
    {"now", 0, 0, fnNow},
    {"date", 0, 0, fnDate},
    {"time", 0, 0, fnTime},
    {"timer", 0, 0, fnTimer},
    {"hour", 1, 1, part<&CivilTime::hour>},
    {"minute", 1, 1, part<&CivilTime::minute>},
    {"second", 1, 1, part<&CivilTime::second>},
    {"year", 1, 1, part<&CivilTime::year>},
    {"month", 1, 1, part<&CivilTime::month>},
    {"day", 1, 1, part<&CivilTime::day>},
    {"weekday", 1, 2, fnWeekday},
    {"dateserial", 3, 3, fnDateSerial},
    {"timeserial", 3, 3, fnTimeSerial},
    {"cdate", 1, 1, fnCDate},
    {"isdate", 1, 1, fnIsDate},
    {"dateadd", 3, 3, fnDateAdd},
    {"datediff", 3, 5, fnDateDiff},
    {"datepart", 2, 4, fnDatePart},
    {"datevalue", 1, 1, fnDateValue},
    {"timevalue", 1, 1, fnTimeValue},
    {"monthname", 1, 2, fnMonthName},
    {"weekdayname", 1, 3, fnWeekdayName},
};

}  // namespace

std::span<const BuiltinEntry> dateBuiltins() { return kDate; }

}  // namespace velko::script
