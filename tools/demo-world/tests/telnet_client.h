#pragma once
// A scripted client that negotiates telnet options as a real one does: it
// agrees to every option the world offers or refuses every one (the echo
// excepted, which it takes as telnet clients do), answers a change once and
// never a repetition, tells its terminal names, window size and character
// set when asked, and inflates what follows the world's start of compression.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "harness.h"

namespace velko::demo::test {

struct ClientPolicy {
  bool agrees = true;       // false: refuses every option but the echo
  bool compression = true;  // with agrees: takes compression too
};

class TelnetClient {
 public:
  TelnetClient(Harness& harness, ClientPolicy policy);
  ~TelnetClient();

  void sendLine(std::string_view text);
  // Serves until the text received since the last take() holds the needle.
  bool waitFor(std::string_view needle);
  // Text since the last take(), telnet commands removed.
  std::string take();

  // Every byte the world sent, inflated where it was compressed; telnet commands included.
  const std::string& stream() const { return m_stream; }
  // The bytes as they came over the socket.
  std::size_t wireBytes() const { return m_wireBytes; }
  // Each telnet command the world sent (IAC ... and, for a subnegotiation, up to IAC SE).
  const std::vector<std::string>& commands() const { return m_commands; }
  bool inflating() const { return m_inflater != nullptr; }

  static constexpr int kWidth = 100;
  static constexpr int kHeight = 30;

 private:
  struct Inflater;
  void sendRaw(std::string_view bytes);
  void readSome();
  void takeBytes(std::string_view bytes);
  // Reads plain bytes; the offset just past an IAC SB COMPRESS2 IAC SE, or npos.
  std::size_t scan(std::string_view bytes);
  void onCommand(const std::string& bytes);

  Harness& m_harness;
  ClientPolicy m_policy;
  int m_fd = -1;
  std::string m_text;
  std::string m_stream;
  std::size_t m_wireBytes = 0;
  std::vector<std::string> m_commands;
  std::string m_pending;  // a telnet command not complete yet
  bool m_ours[256] = {};    // options the client does (WILL)
  bool m_theirs[256] = {};  // options the world does (DO)
  std::size_t m_names = 0;
  std::unique_ptr<Inflater> m_inflater;
};

// The whole creation dialogue of a new character up to the first prompt in the world.
bool createCharacter(TelnetClient& client, const std::string& id);

}  // namespace velko::demo::test
