/*
 * Reads the system clock as a local date.
 */
#include "platform/calendar.h"

#include <ctime>

namespace velko {

LocalDate SystemCalendar::today() const {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  if (!localtime_r(&now, &local)) return {};
  // tm counts years from 1900 and months from 0: 100 and 0 give January 2000.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

}  // namespace velko
