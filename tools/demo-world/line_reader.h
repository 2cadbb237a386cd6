#pragma once
// Turns the bytes a player sends into command lines. Telnet negotiation
// (IAC sequences, also split across reads) and control bytes are dropped,
// except the client's answers about the echo (DO / DONT ECHO), which are
// events of their own,
// broken GBK becomes '?', and no line grows past its bound: the rest of an
// overlong line is thrown away up to its line end.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velko::demo {

struct InputEvent {
  enum class Kind { Line, Overlong, EchoAgreed, EchoRefused };
  Kind kind;
  std::string text;
};

class LineReader {
 public:
  explicit LineReader(std::size_t maxLineBytes);
  std::vector<InputEvent> feed(std::string_view bytes);

 private:
  enum class Telnet { None, Iac, Option, Sub, SubIac };
  void endLine(std::vector<InputEvent>& out);
  void addByte(unsigned char b, std::vector<InputEvent>& out);

  std::size_t m_maxLineBytes;
  std::string m_line;
  bool m_discarding = false;
  Telnet m_telnet = Telnet::None;
  unsigned char m_verb = 0;
};

// Replaces every byte that does not belong to a well-formed GBK character by '?'.
std::string repairGbk(std::string_view text);

}  // namespace velko::demo
