// The demo world: a small game server for the client's example site, on
// 127.0.0.1 port 6716 unless told otherwise.

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "options.h"
#include "player_store.h"
#include "server.h"
#include "world.h"

namespace {

// The handler does nothing but set this flag, whose type a signal handler may write at any moment;
// main hands it to server.run.
volatile std::sig_atomic_t g_stop = 0;

void onSignal(int) { g_stop = 1; }

// The steady clock does not jump when the system time is set, so spans measured with it stay
// right.
std::int64_t steadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

int main(int argc, char** argv) {
  using namespace velko::demo;
  Options options;
  std::string error;
  if (!parseOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
    std::cerr << "demo-world: " << error << "\n" << usageText();
    return 2;
  }
  if (options.help) {
    std::cout << usageText();
    return 0;
  }
  // Without this, writing to a connection the client has closed could end the whole process.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);

  std::error_code ec;
  std::filesystem::create_directories(options.dataFolder, ec);
  PlayerStore store(options.dataFolder);
  if (!store.load()) {
    std::cerr << "demo-world: cannot read " << store.filePath() << "\n";
    return 1;
  }
  World world;
  auto log = [](std::string_view text) { std::cerr << "demo-world: " << text << std::endl; };
  // Built after store and world, so it is destroyed before them.
  Server server(options.server, options.game, store, world, steadyMs, log);
  if (!server.start(error)) {
    std::cerr << "demo-world: " << error << "\n";
    return 1;
  }
  // The ports are read back after start, because an option of 0 leaves the choice open; an icon or
  // TLS port below 0 is not printed.
  std::cout << "demo-world: game 127.0.0.1:" << server.gamePort();
  if (server.httpPort() >= 0) std::cout << " icons 127.0.0.1:" << server.httpPort();
  if (server.tlsPort() >= 0) std::cout << " tls 127.0.0.1:" << server.tlsPort();
  std::cout << std::endl;
  server.run(g_stop);
  if (!store.save()) std::cerr << "demo-world: could not write " << store.filePath() << "\n";
  return 0;
}
