/*
 * Converts a timer entry to and from a fixed-size record: the unit as 32 bits, then the command
 * text from offset 4.
 */
#include "automation/timer_entry.h"

#include <cstring>

#include "automation/binary_fields.h"
#include "common/gbk.h"

namespace velko {

std::string_view TimerEntry::command() const {
  // strnlen stays within the field even when no terminator fits.
  return std::string_view(commandField, ::strnlen(commandField, kCommandWidth));
}

bool TimerEntry::setCommand(std::string_view value) {
  return gbktext::copyToField(commandField, kCommandWidth, value);
}

void TimerEntry::serialize(char* out) const {
  // Clearing first leaves zeros behind a short command.
  std::memset(out, 0, kSize);
  binfield::writeI32(out, unit);
  std::string_view c = command();
  std::memcpy(out + 4, c.data(), c.size());
}

TimerEntry TimerEntry::parse(const char* in) {
  TimerEntry e;
  e.unit = binfield::readI32(in);
  e.setCommand(binfield::readField(in + 4, kCommandWidth));
  return e;
}

bool TimerEntry::operator==(const TimerEntry& o) const { return unit == o.unit && command() == o.command(); }

}  // namespace velko
