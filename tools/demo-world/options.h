#pragma once
// The command line of the demo world.

#include <string>
#include <vector>

#include "game.h"
#include "server.h"

namespace velko::demo {

struct Options {
  ServerSettings server;
  GameSettings game;
  std::string dataFolder = "demo-world-data";
  bool help = false;
};

// Parses the arguments after the program name; false with a message on a bad one.
bool parseOptions(const std::vector<std::string>& args, Options& options, std::string& error);
std::string usageText();

}  // namespace velko::demo
