#pragma once
// A demo world served in the test's own thread on loopback ports, with a clock
// the test moves, and scripted TCP clients that talk to it. A wait serves the
// world and reads the client's socket in turns, for a bounded number of rounds.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "player_store.h"
#include "server.h"
#include "world.h"

namespace velko::demo::test {

// GBK bytes of a UTF-8 literal.
std::string G(const char8_t* text);

// The framed bodies in a received text, in order.
std::vector<std::string> framesIn(const std::string& text);
// The first framed body that begins with the code; empty when none does.
std::string firstFrameWithCode(const std::string& text, std::string_view code);

class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  const std::filesystem::path& path() const { return m_path; }

 private:
  std::filesystem::path m_path;
};

struct HarnessOptions {
  bool testHooks = true;
  ServerSettings server;
};

class Harness {
 public:
  explicit Harness(HarnessOptions options = {});

  Server& server() { return *m_server; }
  PlayerStore& store() { return m_store; }
  void advanceMs(std::int64_t ms) { m_now += ms; }
  void serve(int rounds = 1);
  const std::vector<std::string>& log() const { return m_log; }
  bool logHas(std::string_view text) const;
  const std::filesystem::path& folder() const { return m_folder.path(); }

 private:
  ScratchFolder m_folder;
  PlayerStore m_store;
  World m_world;
  std::int64_t m_now = 1000000;
  std::vector<std::string> m_log;
  std::unique_ptr<Server> m_server;
};

class TestClient {
 public:
  // receiveBuffer: a small socket receive buffer for a client that reads slowly.
  TestClient(Harness& harness, int port, int receiveBuffer = 0);
  explicit TestClient(Harness& harness) : TestClient(harness, harness.server().gamePort()) {}
  ~TestClient();

  // Like a telnet client, answers each change of the world's echo (WILL /
  // WONT ECHO) with DO / DONT ECHO; off, it answers nothing.
  void setAnswersEcho(bool on) { m_answersEcho = on; }

  void sendRaw(std::string_view bytes);
  void sendLine(std::string_view text) { sendRaw(std::string(text) + "\r\n"); }
  // Serves until everything received since the last take() holds the needle.
  bool waitFor(std::string_view needle);
  // Serves until the world has closed this connection.
  bool waitClosed();
  // Serves a few rounds and gives what arrived (since the last take()).
  std::string drain();
  std::string take();
  const std::string& received() const { return m_received; }

 private:
  bool readSome();  // false once the peer has closed
  void answerEcho(std::string_view bytes);

  Harness& m_harness;
  int m_fd = -1;
  bool m_closed = false;
  std::string m_received;
  bool m_answersEcho = true;
  bool m_worldEchoes = false;
  std::string m_telnetTail;  // an echo command cut by the end of a read
};

// Connects a new character through the whole creation dialogue and waits for
// the first prompt in the world; the received text is taken (into welcome
// when given).
std::unique_ptr<TestClient> createCharacter(Harness& harness, const std::string& id,
                                            const char8_t* chineseName, const std::string& password = "secret",
                                            int receiveBuffer = 0, std::string* welcome = nullptr);
// Logs an existing character in.
std::unique_ptr<TestClient> logIn(Harness& harness, const std::string& id, const std::string& password);

}  // namespace velko::demo::test
