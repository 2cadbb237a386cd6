#pragma once
// How much a connection may send: a token bucket for lines and one for bytes.
// A player typing, or a client sending a burst of queued commands, stays far
// inside it; a flood runs it dry, and the flooding connection is dropped.

#include <cstddef>
#include <cstdint>

namespace velko::demo {

struct InputLimits {
  double linesPerSecond = 40;
  double lineBurst = 200;
  double bytesPerSecond = 32 * 1024;
  double byteBurst = 128 * 1024;
};

class InputBudget {
 public:
  InputBudget(InputLimits limits, std::int64_t nowMs);
  // Takes the lines and bytes out of the buckets; false once either is overdrawn.
  bool spend(std::int64_t nowMs, std::size_t lines, std::size_t bytes);

 private:
  InputLimits m_limits;
  double m_lines;
  double m_bytes;
  std::int64_t m_lastMs;
};

}  // namespace velko::demo
