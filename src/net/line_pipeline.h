#pragma once
// ProcessLine: every received line, and the session's own messages, pass the
// consumers in a fixed order: the script host's DataArrived, the WONT ECHO
// substitution, echo-marker stripping, the related side window, the triggers,
// the auto-login, the HP-line parser, the terminal, and GetLastLine. So a
// trigger sees a line before it is shown, and a line is shown even when a
// trigger fired on it. Consumers that are not wired do nothing.

#include <functional>
#include <string>
#include <string_view>

#include "net/line_scratch.h"

namespace velko {

struct SiteRecord;

// The consumers, set by the composition root.
struct LineConsumers {
  std::function<void(const std::string&)> dataArrived;        // script host: DataArrived (ShowText sets it too)
  std::function<void(const std::string&)> addRelatedText;     // the "与我有关" side window
  std::function<bool()> triggersEnabled;                      // trigger matching switched on
  // MatchTriggers(line, 1, offered): `offered` is the part of this line that
  // the triggers already had as a prompt (empty for a line new to them).
  std::function<void(const std::string&, int, std::string_view)> matchTriggers;
  std::function<void(const std::string&)> answerLoginPrompt;  // AnswerLoginPrompt(line)
  std::function<void(const std::string&)> parseHpLine;        // the status panel's HP line
  std::function<void(const std::string&)> lastLine;           // script host: GetLastLine
};

class LinePipeline {
 public:
  using Show = std::function<void(const std::string& text, bool newline, bool flush)>;

  // userName is the session's character name, read at every line.
  LinePipeline(const SiteRecord& site, const std::string& userName, Show show);

  // `offered`: what the consumers already had of this line as a prompt, when
  // the line is the rest of one shown at the end of an earlier read.
  void ProcessLine(const std::string& text, bool newline, bool flush, std::string_view offered = {});

  LineConsumers& consumers() { return m_consumers; }
  const LineConsumers& consumers() const { return m_consumers; }
  // The line being processed; empty outside ProcessLine.
  const std::string& currentLine() const { return m_current; }

  // The marker the server puts before the echo of a command (18 bytes).
  static constexpr const char* echoMarker = "\033[1;33m> \033[2;37;0m";

 private:
  bool stripEchoMarkers(std::string& line) const;
  // The WONT ECHO substitution and the echo-marker stripping; false when
  // nothing of the line is left to offer.
  bool prepareLine(std::string& line) const;
  bool concernsPlayer(const std::string& line) const;

  const SiteRecord& m_site;
  const std::string& m_userName;
  Show m_show;
  LineConsumers m_consumers;
  std::string m_current;
  LineScratch m_lines;  // the consumers' copy of each line, one string for each depth
  const std::string& m_you;
  const std::string& m_loginSuccess;
};

}  // namespace velko
