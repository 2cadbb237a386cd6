#pragma once
// Today's date on the player's local calendar (the banner files are dated by
// day). Tests answer with a fixed day.

namespace velko {

struct LocalDate {
  int year = 1970;
  int month = 1;  // 1-12
  int day = 1;    // 1-31
};

class Calendar {
 public:
  virtual ~Calendar() = default;
  virtual LocalDate today() const = 0;
};

// The system's clock and time zone.
class SystemCalendar : public Calendar {
 public:
  LocalDate today() const override;
};

}  // namespace velko
