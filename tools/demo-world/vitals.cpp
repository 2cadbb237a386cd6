/*
 * Sets the starting vital values and applies changes to them, held between zero and the maximum,
 * reporting whether the value moved.
 */
#include "vitals.h"

#include <algorithm>

namespace velko::demo {

Vitals::Vitals()
    : m_values{{{100, 100}, {100, 100}, {120, 120}, {50, 50}, {250, 300}, {240, 300}}} {}

bool Vitals::change(Vital v, int delta) {
  VitalValue& value = m_values[static_cast<std::size_t>(v)];
  int next = std::clamp(value.current + delta, 0, value.maximum);
  if (next == value.current) return false;
  value.current = next;
  return true;
}

}  // namespace velko::demo
