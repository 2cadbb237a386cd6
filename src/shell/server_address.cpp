/*
 * Picks the text that names the server and splits it at the first colon. Blank text gives an empty
 * host and port 0.
 */
#include "shell/server_address.h"

#include <cstdlib>

namespace velko {

namespace {
std::string trimmed(const std::string& s) {
  std::size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  std::size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}
}  // namespace

ServerAddress ParseServerAddress(const std::string& text) {
  ServerAddress a;
  std::string t = trimmed(text);
  std::size_t colon = t.find(':');
  if (colon == std::string::npos) {
    a.host = t;
    return a;
  }
  a.host = t.substr(0, colon);
  // strtol stops at the first character that is no digit: "4000 x" gives 4000, while "abc" gives 0
  // and 70000 is turned into 0 by the range test.
  long port = std::strtol(t.c_str() + colon + 1, nullptr, 10);
  a.port = (port > 0 && port <= 65535) ? static_cast<int>(port) : 0;
  return a;
}

ServerAddress ChooseServerAddress(const std::string& commandLine, const std::string& siteAddress) {
  return ParseServerAddress(trimmed(commandLine).empty() ? siteAddress : commandLine);
}

}  // namespace velko
