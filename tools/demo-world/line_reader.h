#pragma once
// Turns the bytes a player sends into command lines. Telnet commands (IAC
// sequences, also split across reads) never reach a line: a negotiation
// (WILL / WONT / DO / DONT and its option) and a subnegotiation (IAC SB ...
// IAC SE, its data undoubled and bounded) are events of their own, every
// other command is dropped. Control bytes are dropped, broken GBK becomes
// '?', and no line grows past its bound: the rest of an overlong line is
// thrown away up to its line end.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velko::demo {

struct InputEvent {
  enum class Kind { Line, Overlong, Negotiation, Subnegotiation };
  Kind kind;
  std::string text;          // the line, or the data of a subnegotiation
  unsigned char verb = 0;    // of a negotiation: 0xFB WILL .. 0xFE DONT
  unsigned char option = 0;  // of a negotiation or a subnegotiation
};

class LineReader {
 public:
  explicit LineReader(std::size_t maxLineBytes);
  std::vector<InputEvent> feed(std::string_view bytes);

  // A subnegotiation longer than this is no answer the world asked for: it is
  // given up, and what follows is read as text again.
  static constexpr std::size_t kMaxSubnegotiationBytes = 512;

 private:
  enum class Telnet { None, Iac, Option, SubOption, Sub, SubIac };
  void endLine(std::vector<InputEvent>& out);
  void addByte(unsigned char b, std::vector<InputEvent>& out);

  std::size_t m_maxLineBytes;
  std::string m_line;
  bool m_discarding = false;
  Telnet m_telnet = Telnet::None;
  unsigned char m_verb = 0;
  unsigned char m_subOption = 0;
  std::string m_subData;
};

// Replaces every byte that does not belong to a well-formed GBK character by '?'.
std::string repairGbk(std::string_view text);

}  // namespace velko::demo
