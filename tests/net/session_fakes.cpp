/*
 * Records what a session hands to its terminal, transport and login dialog, and returns results
 * the test chose beforehand. Terminal text collects in a queue until a flush moves it, as one
 * piece, to the list that screen() joins.
 */
#include "net/session_fakes.h"

namespace velko::test {

void RecordingTerminal::AppendOutput(const std::string& text, bool newline, bool flush) {
  appends.push_back({text, newline, flush});
  queue += text;
  if (newline) queue += '\n';
  // A flush here records a piece even when the queue is empty, whereas FlushOutput() skips an
  // empty one.
  if (flush) {
    interpreted.push_back(queue);
    queue.clear();
  }
}

void RecordingTerminal::FlushOutput() {
  ++flushCalls;
  if (!queue.empty()) {
    interpreted.push_back(queue);
    queue.clear();
  }
}

std::string RecordingTerminal::screen() const {
  std::string all;
  for (const std::string& piece : interpreted) all += piece;
  return all;
}

SessionTransport::StartResult FakeTransport::start(const std::string& host, int port) {
  // Starting while open goes through close(), so it also raises the closes count.
  if (m_open) close();
  starts.push_back(host + ":" + std::to_string(port));
  m_open = nextStart == StartResult::Started;
  return nextStart;
}

int FakeTransport::send(std::string_view bytes) {
  if (!m_open) return -1;
  sent.append(bytes);
  return static_cast<int>(bytes.size());
}

void FakeTransport::close() {
  ++closes;
  m_open = false;
}

bool ScriptedLogin::RunLoginDialog(LoginFields& fields) {
  offered.push_back(fields);
  if (confirm) {
    fields = answer;
  } else {
    fields.loginMode = LoginMode::None;
  }
  return confirm;
}

}  // namespace velko::test
