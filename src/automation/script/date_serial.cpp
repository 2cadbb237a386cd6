/*
 * Converts between date serials, calendar fields and text. Calendar work goes through a day count
 * from 1970-01-01, which two helpers compute and undo, shifted by kEpoch to the serial's own day
 * 0. Before day 0 the fraction still counts forward from midnight, so the time is subtracted from
 * the day: -1.25 is 1899-12-29 06:00. The functions share no mutable state.
 */
#include "automation/script/date_serial.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <vector>

namespace velko::script {

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
long long daysFromCivil(long long y, unsigned m, unsigned d) {
  // Years start in March here, so a leap day comes last and one formula covers the month lengths.
  // For 1970-01-01 the year is 1969, era 4, yoe 369, doy 306 and doe 135080, and 584388 + 135080 -
  // 719468 = 0.
  y -= m <= 2;
  // Division truncates towards zero, so negative years are shifted first to round down; yoe then
  // stays within 0 to 399.
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

void civilFromDays(long long z, int& y, int& m, int& d) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(static_cast<long long>(yoe) + era * 400 + (m <= 2));
}

const long long kEpoch = daysFromCivil(1899, 12, 30);

}  // namespace

double dateSerial(int year, int month, int day) {
  long long y = year;
  long long m0 = static_cast<long long>(month) - 1;
  // Rounds down for negative months too: month 14 gives m0 13 and so next year's February, month 0
  // gives m0 -1 and so last year's December.
  y += m0 >= 0 ? m0 / 12 : (m0 - 11) / 12;
  m0 = ((m0 % 12) + 12) % 12;
  // The day is an offset from the first of the month, so day 0 of March 2024 is 29 February.
  long long days = daysFromCivil(y, static_cast<unsigned>(m0 + 1), 1) + (day - 1);
  return static_cast<double>(days - kEpoch);
}

double timeSerial(int hour, int minute, int second) {
  return (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
}

bool inDateRange(double serial) {
  // dateSerial(100, 1, 1) and dateSerial(10000, 1, 1).
  return serial > -657435.0 && serial < 2958466.0;
}

CivilTime civilFromSerial(double serial) {
  // Clamping first also keeps the integer conversions below defined for NaN and huge values.
  if (!inDateRange(serial)) serial = std::isnan(serial) || serial < 0 ? -657434.0 : 2958465.999988426;
  double whole = std::trunc(serial);
  long long seconds = std::llround(std::fabs(serial - whole) * 86400.0);
  long long day = static_cast<long long>(whole);
  if (seconds >= 86400) {
    seconds -= 86400;
    day += serial < 0 ? -1 : 1;
  }
  CivilTime t;
  civilFromDays(day + kEpoch, t.year, t.month, t.day);
  t.hour = static_cast<int>(seconds / 3600);
  t.minute = static_cast<int>(seconds / 60 % 60);
  t.second = static_cast<int>(seconds % 60);
  // 1899-12-30 was a Saturday.
  t.weekday = static_cast<int>(((day % 7) + 7 + 6) % 7) + 1;
  return t;
}

double serialFromCivil(const CivilTime& t) {
  double day = dateSerial(t.year, t.month, t.day);
  double time = timeSerial(t.hour, t.minute, t.second);
  // The time moves away from zero on both sides of day 0, which is how civilFromSerial reads the
  // fraction back.
  return day < 0 ? day - time : day + time;
}

std::string formatDate(double serial) {
  CivilTime t = civilFromSerial(serial);
  bool hasDate = std::trunc(serial) != 0;
  bool hasTime = t.hour != 0 || t.minute != 0 || t.second != 0;
  char buf[64];
  // A midnight time is left out, so 1.0 shows as 1899/12/31. A whole part of zero shows the time
  // alone, so 0.5 is 12:00:00.
  if (hasDate && !hasTime) {
    std::snprintf(buf, sizeof buf, "%d/%d/%d", t.year, t.month, t.day);
  } else if (!hasDate) {
    std::snprintf(buf, sizeof buf, "%d:%02d:%02d", t.hour, t.minute, t.second);
  } else {
    std::snprintf(buf, sizeof buf, "%d/%d/%d %d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
  }
  return buf;
}

std::string weekdayName(int weekday, bool abbreviate) {
  static const char* const kNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  // Adding 7 wraps 0 to Saturday, and 8 wraps to Sunday. The remainder keeps its sign, so weekday
  // must not be below -6.
  std::string name = kNames[(weekday - 1 + 7) % 7];
  return abbreviate ? name.substr(0, 3) : name;
}

std::string monthName(int month, bool abbreviate) {
  static const char* const kNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};
  std::string name = kNames[(month - 1 + 12) % 12];
  return abbreviate ? name.substr(0, 3) : name;
}

std::optional<double> parseDate(std::string_view text) {
  std::vector<int> dateParts, timeParts;
  std::vector<int>* current = nullptr;
  bool pm = false, am = false;
  std::size_t i = 0;
  auto skipSpaces = [&] {
    while (i < text.size() && text[i] == ' ') ++i;
  };
  skipSpaces();
  while (i < text.size()) {
    if (std::isdigit(static_cast<unsigned char>(text[i]))) {
      std::size_t start = i;
      long value = 0;
      while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && i - start < 6)
        value = value * 10 + (text[i++] - '0');
      // At most six digits are read, which keeps the value well inside an int; a seventh refuses
      // the text.
      if (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
      char sep = i < text.size() ? text[i] : ' ';
      // The separator after the first number of a run makes the run a date or a time. A lone 5
      // counts as a date part and then fails the three-part check.
      if (!current) current = sep == ':' ? &timeParts : &dateParts;
      current->push_back(static_cast<int>(value));
      if (sep == '-' || sep == '/' || sep == ':') {
        // A run cannot mix colons with date separators: 2024/1:5 is refused.
        if ((sep == ':') != (current == &timeParts)) return std::nullopt;
        ++i;
        continue;
      }
      current = nullptr;
      skipSpaces();
      continue;
    }
    std::string_view rest = text.substr(i);
    auto starts = [&](std::string_view w) {
      return rest.size() >= w.size() && std::toupper(static_cast<unsigned char>(rest[0])) == w[0] &&
             std::toupper(static_cast<unsigned char>(rest[1])) == w[1];
    };
    if (starts("PM") || starts("AM")) {
      (starts("PM") ? pm : am) = true;
      i += 2;
      skipSpaces();
      continue;
    }
    return std::nullopt;
  }
  if (dateParts.empty() && timeParts.empty()) return std::nullopt;
  double day = 0;
  if (!dateParts.empty()) {
    if (dateParts.size() != 3) return std::nullopt;
    int y, m, d;
    // A month or day cannot exceed 31, so a larger first number is the year. Otherwise the order
    // is month, day, year, and 1/5/24 means 2024 while 1/5/30 means 1930.
    if (dateParts[0] > 31) {
      y = dateParts[0], m = dateParts[1], d = dateParts[2];
    } else {
      m = dateParts[0], d = dateParts[1], y = dateParts[2];
      if (y < 100) y += y < 30 ? 2000 : 1900;
    }
    if (m < 1 || m > 12 || d < 1 || d > 31 || y > 9999) return std::nullopt;
    day = dateSerial(y, m, d);
  }
  double time = 0;
  if (!timeParts.empty()) {
    if (timeParts.size() > 3 || timeParts.size() < 2) return std::nullopt;
    int h = timeParts[0], mi = timeParts[1], s = timeParts.size() > 2 ? timeParts[2] : 0;
    if ((am || pm) && (h < 1 || h > 12)) return std::nullopt;
    // 1:04 PM becomes 13:04, 12 PM stays 12 and 12 AM becomes 0.
    if (pm && h != 12) h += 12;
    if (am && h == 12) h = 0;
    if (h > 23 || mi > 59 || s > 59) return std::nullopt;
    time = timeSerial(h, mi, s);
  }
  return day < 0 ? day - time : day + time;
}

}  // namespace velko::script
