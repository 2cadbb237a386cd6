/*
 * Turns window openings into log lines, icon numbers into files below a folder, and clock calls
 * into times one second apart, so that tests can compare exact text.
 */
#include "protocol/chat_fakes.h"

#include <cstdio>
#include <fstream>

namespace velko::test {

void RecordingChatWindows::openChat(ChatMode mode, const std::string& record) {
  m_log.push_back(std::string(mode == ChatMode::Receive ? "open0 " : "open1 ") + record);
}

// The number is padded to five digits: 42 gives Icon/_00042.gif.
std::filesystem::path FolderIcons::iconFile(int n) const {
  char name[16];
  std::snprintf(name, sizeof name, "_%05d.gif", n);
  return m_folder / "Icon" / name;
}

void FolderIcons::place(int n, const std::string& bytes) const {
  std::filesystem::create_directories(m_folder / "Icon");
  std::ofstream(iconFile(n), std::ios::binary) << bytes;
}

std::tm SteppingClock::operator()() {
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 2;
  t.tm_mday = 7;
  t.tm_hour = 9;
  t.tm_min = 5;
  t.tm_sec = 1 + calls++;
  return t;
}

}  // namespace velko::test
