#include "e2e/trigger_fixture.h"

#include <cstdio>
#include <cstring>
#include <fstream>

namespace velko::e2e {

namespace {

void putFlag(std::string& record, std::size_t offset, bool on) { record[offset] = on ? 1 : 0; }

void putText(std::string& record, std::size_t offset, std::size_t width, const std::string& text) {
  // At most width - 1 bytes, so the field always keeps its NUL.
  std::memcpy(record.data() + offset, text.data(), std::min(text.size(), width - 1));
}

}  // namespace

std::string TriggerRecordBytes(const TriggerSpec& spec) {
  std::string record(kTriggerRecordBytes, '\0');
  putFlag(record, 0, spec.lineStart);
  putFlag(record, 4, spec.sideWindow);
  putFlag(record, 8, spec.location);
  putFlag(record, 12, spec.colour);
  putFlag(record, 16, spec.enabled);
  putText(record, 20, 21, spec.cls);
  putText(record, 41, 21, spec.name);
  putText(record, 62, 256, spec.command);
  putText(record, 318, 256, spec.text);
  return record;
}

std::string TriggerFile(const std::vector<TriggerSpec>& triggers) {
  char digits[8];
  std::snprintf(digits, sizeof digits, "%04u", static_cast<unsigned>(triggers.size()));
  std::string bytes = std::string(digits, 4) + "Sarvo Trigger Data File v1.0";
  bytes.resize(kTriggerHeaderBytes, '\0');
  for (const TriggerSpec& t : triggers) bytes += TriggerRecordBytes(t);
  return bytes;
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace velko::e2e
