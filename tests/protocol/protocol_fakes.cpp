/*
 * Turns each recorded call into a line of text or a record appended in call order, so a test can
 * compare whole sequences. Commands, shown text and disconnects share one log, which also proves
 * their order relative to each other.
 */
#include "protocol/protocol_fakes.h"

namespace velko::test {

void ProtocolFrame::SendCommand(const std::string& text, bool echo) {
  std::string line = text;
  // A CR LF anywhere in the text counts as its ending, so nothing is added then.
  if (line.find("\r\n") == std::string::npos) line += "\r\n";
  wire += line;
  log.push_back((echo ? "wire! " : "wire ") + line);
}

void ProtocolFrame::ShowText(const std::string& text, bool newline, bool) {
  log.push_back((newline ? "show " : "show~ ") + text);
}

void ProtocolFrame::ProcessLine(const std::string& text, bool, bool) { log.push_back("process " + text); }

bool RecordingPresenter::popUp(const std::vector<std::string>& items, ScreenPoint at, MenuOwner owner) {
  popUps.push_back({items, at, owner});
  return succeeds;
}

void RecordingListReader::addEntries(const std::vector<ListEntry>& entries) {
  for (const ListEntry& entry : entries) calls.push_back("add " + entry.name + "/" + std::to_string(entry.number));
}

void RecordingListReader::removeEntry(const std::string& name) { calls.push_back("remove " + name); }

void RecordingListReader::clearEntries() { calls.push_back("clear"); }

}  // namespace velko::test
