#pragma once
// A character's six vital values while it is in the world: a fight costs
// 气血 and 精力, food and drink fill 食物 and 饮水, and time heals. They start
// full at every login; the players file does not keep them.

#include <array>
#include <cstddef>

namespace velko::demo {

enum class Vital { JingQi, JingLi, QiXue, NeiLi, Food, Water };

inline constexpr std::size_t kVitalCount = 6;

struct VitalValue {
  int current = 0;
  int maximum = 0;
};

class Vitals {
 public:
  Vitals();

  const VitalValue& operator[](Vital v) const { return m_values[static_cast<std::size_t>(v)]; }
  // Moves a value by delta, kept within 0 and its maximum; true when it changed.
  bool change(Vital v, int delta);
  bool full(Vital v) const { return (*this)[v].current >= (*this)[v].maximum; }

 private:
  std::array<VitalValue, kVitalCount> m_values;
};

}  // namespace velko::demo
