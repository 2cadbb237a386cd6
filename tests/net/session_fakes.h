#pragma once
// Fakes for the session's tests: a terminal that records what reaches it, a
// transport driven by the test, and a login dialog that answers from a script.

#include <string>
#include <string_view>
#include <vector>

#include "net/session_login.h"
#include "net/session_transport.h"
#include "terminal/terminal_output.h"

namespace velko::test {

// Keeps the AppendOutput queue as the terminal does, and records each piece
// of text that would reach the ANSI interpreter in one call.
class RecordingTerminal : public TerminalOutput {
 public:
  struct Append {
    std::string text;
    bool newline;
    bool flush;
  };
  void AppendOutput(const std::string& text, bool newline, bool flush) override;
  void FlushOutput() override;

  std::vector<Append> appends;
  std::vector<std::string> interpreted;  // what AddText would get, call by call
  int flushCalls = 0;
  std::string queue;
  // Every interpreted text joined: what the screen shows, line ends as LF.
  std::string screen() const;
};

class FakeTransport : public SessionTransport {
 public:
  void setEventSink(EventSink sink) override { m_sink = std::move(sink); }
  StartResult start(const std::string& host, int port) override;
  int send(std::string_view bytes) override;
  void close() override;
  bool isOpen() const override { return m_open; }
  int lastError() const override { return error; }

  void raise(SocketEvent event, int value = 0, std::string_view data = {}) { m_sink(event, value, data); }
  bool hasSink() const { return static_cast<bool>(m_sink); }

  StartResult nextStart = StartResult::Started;
  int error = 0;
  std::vector<std::string> starts;  // "host:port"
  std::string sent;
  int closes = 0;

 private:
  EventSink m_sink;
  bool m_open = false;
};

class ScriptedLogin : public SessionLogin {
 public:
  bool RunLoginDialog(LoginFields& fields) override;

  bool confirm = true;
  LoginFields answer{"127.0.0.1", 6716, "guest", "secret", LoginMode::Login};
  std::vector<LoginFields> offered;  // what each run was given
};

}  // namespace velko::test
