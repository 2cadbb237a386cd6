/*
 * Refills both token buckets for the time passed since the last call, up to their burst, then
 * charges the new input, so a debt carries over.
 */
#include "input_budget.h"

#include <algorithm>

namespace velko::demo {

InputBudget::InputBudget(InputLimits limits, std::int64_t nowMs)
    : m_limits(limits), m_lines(limits.lineBurst), m_bytes(limits.byteBurst), m_lastMs(nowMs) {}

bool InputBudget::spend(std::int64_t nowMs, std::size_t lines, std::size_t bytes) {
  // A clock that steps back refills nothing; 500 ms at 40 lines per second give 20.
  double seconds = nowMs > m_lastMs ? static_cast<double>(nowMs - m_lastMs) / 1000.0 : 0.0;
  m_lastMs = std::max(m_lastMs, nowMs);
  m_lines = std::min(m_limits.lineBurst, m_lines + seconds * m_limits.linesPerSecond);
  m_bytes = std::min(m_limits.byteBurst, m_bytes + seconds * m_limits.bytesPerSecond);
  m_lines -= static_cast<double>(lines);
  m_bytes -= static_cast<double>(bytes);
  return m_lines >= 0 && m_bytes >= 0;
}

}  // namespace velko::demo
