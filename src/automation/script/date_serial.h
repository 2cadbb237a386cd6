#pragma once
// VBScript dates: a Double counting days from 1899-12-30, the fraction being
// the time of day. Shown in the Chinese locale's short form (2024/1/5 13:04:05).

#include <optional>
#include <string>
#include <string_view>

namespace velko::script {

struct CivilTime {
  int year = 1899, month = 12, day = 30;
  int hour = 0, minute = 0, second = 0;
  int weekday = 7;  // 1 = Sunday ... 7 = Saturday
};

// Months and days out of range carry over, as DateSerial does.
double dateSerial(int year, int month, int day);
double timeSerial(int hour, int minute, int second);
// To the nearest second.
// The dates a Date can hold: 1 January 100 to 31 December 9999.
bool inDateRange(double serial);
// Outside that range the nearest end is taken (a Date is checked where it is made).
CivilTime civilFromSerial(double serial);
double serialFromCivil(const CivilTime& t);

std::string formatDate(double serial);
// English names, as VBScript gives them: weekday 1 is Sunday, month 1 January;
// abbreviated to three letters.
std::string weekdayName(int weekday, bool abbreviate);
std::string monthName(int month, bool abbreviate);
// "2024-1-5", "2024/01/05 13:04", "1/5/2024", "13:04:05", "1:04 PM"; nullopt when not a date.
std::optional<double> parseDate(std::string_view text);

}  // namespace velko::script
