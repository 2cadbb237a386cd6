#pragma once
// The server address of a run: the command line when given, else the site's.

#include <string>

namespace velko {

struct ServerAddress {
  std::string host;
  int port = 0;
};

// "host:port": the text before the first ':' is the host and the number after
// it the port; without ':' the whole text is the host and the port is 0.
ServerAddress ParseServerAddress(const std::string& text);
// The command line wins when it is not empty.
ServerAddress ChooseServerAddress(const std::string& commandLine, const std::string& siteAddress);

}  // namespace velko
