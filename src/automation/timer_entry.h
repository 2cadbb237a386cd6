#pragma once
// One timer entry in the fixed 132-byte layout of the ".tm" files.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace velko {

struct TimerEntry {
  static constexpr std::size_t kSize = 132;
  static constexpr std::size_t kCommandWidth = 128;

  std::int32_t unit = 0;  // "第:": the unit of the cycle at which the command runs
  char commandField[kCommandWidth] = {};

  std::string_view command() const;
  // At most 127 bytes, cut at a character boundary; false when cut.
  bool setCommand(std::string_view value);

  void serialize(char* out) const;
  // A command without its NUL is cut to 127 bytes at a character boundary.
  static TimerEntry parse(const char* in);
  bool operator==(const TimerEntry& other) const;
};

static_assert(sizeof(TimerEntry) == TimerEntry::kSize);
static_assert(offsetof(TimerEntry, commandField) == 4);

}  // namespace velko
