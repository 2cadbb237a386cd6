/*
 * Builds trigger files in memory and writes them to disk for the tests. TriggerFile makes the
 * header from the row count and appends one TriggerRecordBytes result per row; WriteFile then
 * stores those bytes unchanged.
 */
#include "e2e/trigger_fixture.h"

#include <cstdio>
#include <cstring>
#include <fstream>

namespace velko::e2e {

namespace {

// Only the low byte is written; the three after it stay zero, so the field reads as a
// little-endian 32-bit 0 or 1.
void putFlag(std::string& record, std::size_t offset, bool on) { record[offset] = on ? 1 : 0; }

void putText(std::string& record, std::size_t offset, std::size_t width, const std::string& text) {
  // At most width - 1 bytes, so the field always keeps its NUL.
  std::memcpy(record.data() + offset, text.data(), std::min(text.size(), width - 1));
}

}  // namespace

std::string TriggerRecordBytes(const TriggerFileRow& row) {
  std::string record(kTriggerRecordBytes, '\0');
  putFlag(record, 0, row.lineStart);
  putFlag(record, 4, row.sideWindow);
  putFlag(record, 8, row.location);
  putFlag(record, 12, row.colour);
  putFlag(record, 16, row.enabled);
  putText(record, 20, 21, row.cls);
  putText(record, 41, 21, row.name);
  putText(record, 62, 256, row.command);
  putText(record, 318, 256, row.text);
  return record;
}

std::string TriggerFile(const std::vector<TriggerFileRow>& triggers) {
  char digits[8];
  std::snprintf(digits, sizeof digits, "%04u", static_cast<unsigned>(triggers.size()));
  std::string bytes = std::string(digits, 4) + "Sarvo Trigger Data File v1.0";
  // Four digits and 28 mark bytes make 32; the resize adds the NUL and seven zeros up to 40.
  bytes.resize(kTriggerHeaderBytes, '\0');
  for (const TriggerFileRow& t : triggers) bytes += TriggerRecordBytes(t);
  return bytes;
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace velko::e2e
