#pragma once
// The timer entries with their check states, and the two settings they share:
// the cycle length in units and the unit length in milliseconds.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "automation/timer_entry.h"

namespace velko {

struct TimerRow {
  TimerEntry entry;
  bool ticked = true;  // never stored in files; new and loaded rows start ticked
};

struct TimerTable {
  static constexpr int kDefaultCycle = 50;
  static constexpr int kDefaultUnitMs = 1000;

  std::vector<TimerRow> rows;
  std::int32_t cycleLength = kDefaultCycle;  // "执行在:"
  std::int32_t unitLengthMs = kDefaultUnitMs;
};

}  // namespace velko
