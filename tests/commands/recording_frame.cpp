/*
 * Turns calls on the frame into entries of a log and lets a test read that log or block until
 * something appears in it. The role overrides end in record(), while sleep() writes its own entry
 * because it must also move the clock in the same step. One mutex guards both the log and the
 * clock. Readers work on a copy; the waits look at the live log and are woken after each new
 * entry.
 */
#include "commands/recording_frame.h"

namespace velko::test {

void RecordingFrame::record(const std::string& kind, const std::string& text, bool echo) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_events.push_back({kind, text, echo, m_now});
  }
  m_changed.notify_all();
}

void RecordingFrame::SendCommand(const std::string& text, bool echo) { record("send", text, echo); }
void RecordingFrame::ShowText(const std::string& text, bool, bool) { record("show", text); }
void RecordingFrame::ProcessLine(const std::string& text, bool, bool) { record("process", text); }
bool RecordingFrame::ConnectToServer(bool) {
  record("connect", "");
  return true;
}
void RecordingFrame::Disconnect() { record("disconnect", ""); }
void RecordingFrame::ScheduleReconnect() { record("reconnect", ""); }
void RecordingFrame::RunClientCommand(const std::string& text) { record("client", text); }
void RecordingFrame::focusInput() { record("focus", ""); }
void RecordingFrame::append(const std::string& text) { record("append", text); }
void RecordingFrame::replace(const std::string& text) { record("replace", text); }
void RecordingFrame::pasteAtCaret() { record("paste", ""); }
void RecordingFrame::SetStatusPaneText(const std::string& text) { record("hp", text); }
void RecordingFrame::QueueCommandString(const std::string& text) { record("queue", text); }

void RecordingFrame::sleep(std::int64_t ms) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Stamped before the clock moves: a sleep of 10 at time 0 is logged at 0, and the next entry
    // at 10.
    m_events.push_back({"sleep", std::to_string(ms), false, m_now});
    m_now += ms;
  }
  m_changed.notify_all();
}

std::int64_t RecordingFrame::now() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_now;
}

std::vector<FrameEvent> RecordingFrame::events() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_events;
}

namespace {
std::string shortForm(const FrameEvent& e) {
  if (e.kind == "send") return e.echo ? e.text + "!" : e.text;
  if (e.kind == "sleep") return "~" + e.text;
  return e.kind + ":" + e.text;
}
}  // namespace

std::vector<std::string> RecordingFrame::script() const {
  std::vector<std::string> out;
  for (const FrameEvent& e : events()) out.push_back(shortForm(e));
  return out;
}

std::vector<std::string> RecordingFrame::sends() const {
  std::vector<std::string> out;
  for (const FrameEvent& e : events()) {
    if (e.kind == "send") out.push_back(shortForm(e));
  }
  return out;
}

bool RecordingFrame::waitForSends(std::size_t n, std::chrono::milliseconds limit) const {
  std::unique_lock<std::mutex> lock(m_mutex);
  // The predicate runs with the mutex held, so it reads m_events directly; calling events() here
  // would lock the same mutex twice. Sends made before the call count too.
  return m_changed.wait_for(lock, limit, [&] {
    std::size_t count = 0;
    for (const FrameEvent& e : m_events) count += e.kind == "send";
    return count >= n;
  });
}

bool RecordingFrame::waitForEvent(const std::string& kind, const std::string& text,
                                  std::chrono::milliseconds limit) const {
  std::unique_lock<std::mutex> lock(m_mutex);
  return m_changed.wait_for(lock, limit, [&] {
    for (const FrameEvent& e : m_events) {
      if (e.kind == kind && e.text == text) return true;
    }
    return false;
  });
}

void RecordingFrame::clear() {
  std::lock_guard<std::mutex> lock(m_mutex);
  // The clock keeps its value, so later entries go on from the time already reached.
  m_events.clear();
}

void LoggingUserInterface::setStatusText(int pane, const std::string& text) {
  // The pane number becomes part of the text: pane 0 with "z" reads "status:0:z" in script().
  m_frame.record("status", std::to_string(pane) + ":" + text);
}

}  // namespace velko::test
