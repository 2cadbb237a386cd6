/*
 * Moves one trigger between its fixed fields in memory and the file form, and gives bounded views
 * of its texts. The setters cut a value to its field and the getters stop at the first NUL;
 * serialize() and parse() go through them, so both directions keep the same limits. Flags leave
 * either way as plain 0 or 1, whatever nonzero value came in.
 */
#include "automation/trigger_record.h"

#include <cstring>

#include "automation/binary_fields.h"
#include "common/gbk.h"

namespace velko {

namespace {
template <std::size_t N>
std::string_view view(const char (&field)[N]) {
  // strnlen stops at the field's width, so even a field filled to its last byte gives a view that
  // ends inside it.
  return std::string_view(field, ::strnlen(field, N));
}
}  // namespace

std::string_view TriggerRecord::className() const { return view(classField); }
std::string_view TriggerRecord::name() const { return view(nameField); }
std::string_view TriggerRecord::command() const { return view(commandField); }
std::string_view TriggerRecord::text() const { return view(textField); }

bool TriggerRecord::setClassName(std::string_view value) { return gbktext::copyToField(classField, kClassWidth, value); }
bool TriggerRecord::setName(std::string_view value) { return gbktext::copyToField(nameField, kNameWidth, value); }
bool TriggerRecord::setCommand(std::string_view value) {
  return gbktext::copyToField(commandField, kCommandWidth, value);
}
bool TriggerRecord::setText(std::string_view value) { return gbktext::copyToField(textField, kTextWidth, value); }

void TriggerRecord::serialize(char* out) const {
  std::memset(out, 0, kSize);
  binfield::writeU32(out + 0, lineStart ? 1 : 0);
  binfield::writeU32(out + 4, sideWindow ? 1 : 0);
  binfield::writeU32(out + 8, location ? 1 : 0);
  binfield::writeU32(out + 12, colour ? 1 : 0);
  binfield::writeU32(out + 16, enabled ? 1 : 0);
  // Copies the text's own bytes without a terminator; that and the filler come from the memset
  // above. A three-byte name fills 41 to 43 and leaves 44 to 61 zero.
  auto put = [out](std::size_t at, std::string_view text) { std::memcpy(out + at, text.data(), text.size()); };
  put(20, className());
  put(41, name());
  put(62, command());
  put(318, text());
}

TriggerRecord TriggerRecord::parse(const char* in) {
  TriggerRecord r;
  r.lineStart = binfield::readU32(in + 0) != 0;
  r.sideWindow = binfield::readU32(in + 4) != 0;
  r.location = binfield::readU32(in + 8) != 0;
  r.colour = binfield::readU32(in + 12) != 0;
  r.enabled = binfield::readU32(in + 16) != 0;
  r.setClassName(binfield::readField(in + 20, kClassWidth));
  r.setName(binfield::readField(in + 41, kNameWidth));
  r.setCommand(binfield::readField(in + 62, kCommandWidth));
  r.setText(binfield::readField(in + 318, kTextWidth));
  return r;
}

bool TriggerRecord::operator==(const TriggerRecord& o) const {
  // Flags compare as on or off, so 2 equals 1, and texts only up to their NUL, so leftover bytes
  // behind it make no difference.
  return (lineStart != 0) == (o.lineStart != 0) && (sideWindow != 0) == (o.sideWindow != 0) &&
         (location != 0) == (o.location != 0) && (colour != 0) == (o.colour != 0) &&
         (enabled != 0) == (o.enabled != 0) && className() == o.className() && name() == o.name() &&
         command() == o.command() && text() == o.text();
}

}  // namespace velko
