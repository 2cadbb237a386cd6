#pragma once
// The files the player lists keep between runs: the HOT list of a game in
// "qqdat/<title>.hot" and the message history of one character in
// "qqdat/<user>/<title>.hot", both below the program folder. One record per
// line, GBK, each line ended with CR LF.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace velko {

// The site's title and user name come from the server's site list and the
// player; each becomes exactly one file-name component, so neither can lead
// the file out of "qqdat".
std::filesystem::path hotListFile(const std::filesystem::path& programFolder, std::string_view title);
std::filesystem::path historyListFile(const std::filesystem::path& programFolder, std::string_view user,
                                      std::string_view title);

// The records of the file in order: every CR and LF is dropped and empty
// lines are skipped. A missing or unreadable file gives no records.
std::vector<std::string> readRecordFile(const std::filesystem::path& file);

// Creates the file's folder when missing and writes every record followed by
// CR LF, replacing what the file held. A CR or LF inside a record is dropped,
// so that a record never comes back as two. False when the file could not be
// written.
bool writeRecordFile(const std::filesystem::path& file, const std::vector<std::string>& records);

}  // namespace velko
