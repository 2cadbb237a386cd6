#pragma once
// Received UTF-8 text turned into the client's GBK, read by read. A
// character cut by the end of a read waits for the next read. A byte that
// cannot start or continue a UTF-8 character becomes "?" (a cut sequence
// gives one "?", and the byte that cut it starts afresh); a character that
// GBK cannot hold becomes "?" too, so every character stays one or two
// cells wide as GBK says.
//
// 0xFF never occurs in UTF-8: it is a telnet command the telnet filter left
// in the text (IAC WONT ECHO, FF FC 01, stays there on purpose). It passes
// untouched with its command byte, and with its option byte after WILL,
// WONT, DO or DONT.

#include <string>
#include <string_view>

namespace velko {

class Utf8GbkStream {
 public:
  // Appends the GBK text of `utf8` to `out`; an unfinished character or
  // telnet command at its end is kept for the next call.
  void convert(std::string_view utf8, std::string& out);
  // Forgets the kept bytes (a new connection starts clean).
  void reset() { m_pending.clear(); }
  // Nothing is kept from the last call.
  bool idle() const { return m_pending.empty(); }

 private:
  std::string m_pending;  // at most 3 bytes
};

}  // namespace velko
