/*
 * Works out where a game's HOT list and a character's history are kept, and reads and writes such
 * files as lists of records. Both directions drop CR, LF and empty lines, so non-empty records
 * without line breaks come back unchanged and in order.
 */
#include "protocol/player_list_files.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "common/file_replace.h"
#include "common/paths.h"

namespace velko {

namespace {

std::filesystem::path qqdatFolder(const std::filesystem::path& programFolder) { return programFolder / "qqdat"; }

}  // namespace

std::filesystem::path hotListFile(const std::filesystem::path& programFolder, std::string_view title) {
  return qqdatFolder(programFolder) / (safePathComponent(title) + ".hot");
}

std::filesystem::path historyListFile(const std::filesystem::path& programFolder, std::string_view user,
                                      std::string_view title) {
  return qqdatFolder(programFolder) / safePathComponent(user) / (safePathComponent(title) + ".hot");
}

std::vector<std::string> readRecordFile(const std::filesystem::path& file) {
  std::vector<std::string> records;
  std::ifstream in(file, std::ios::binary);
  if (!in) return records;
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::string line;
  for (char c : bytes) {
    // CR and LF are never the second byte of a GBK character, so a byte scan is safe here.
    if (c == '\r') continue;
    if (c == '\n') {
      if (!line.empty()) records.push_back(std::move(line));
      // A moved-from string has unspecified content, so the clear is what makes the next record
      // start empty.
      line.clear();
      continue;
    }
    line += c;
  }
  // The last line may lack its LF; its record is added here.
  if (!line.empty()) records.push_back(std::move(line));
  return records;
}

bool writeRecordFile(const std::filesystem::path& file, const std::vector<std::string>& records) {
  if (!CreateFolderPath(file.parent_path())) return false;
  std::string bytes;
  for (const std::string& record : records) {
    std::string line = record;
    std::erase_if(line, [](char c) { return c == '\r' || c == '\n'; });
    // A record made up of line breaks alone is empty by now and gets no line.
    if (line.empty()) continue;
    bytes += line;
    bytes += "\r\n";
  }
  return ReplaceFileContents(file, bytes);
}

}  // namespace velko
