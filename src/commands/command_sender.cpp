/*
 * Runs queued command strings one after another on a worker thread. QueueCommandString appends
 * each string with a separator to one buffer under m_mutex; workerLoop cuts the first one off,
 * releases the lock and runs it through the alias lookup and the grammar. Whatever touches the
 * connection, the display or the status pane goes through the UI thread, and the worker waits for
 * it there. m_wake tells the worker of new strings and of a stop, m_finished tells
 * StopCommandSender that the loop has ended.
 */
#include "commands/command_sender.h"

#include <chrono>

#include "commands/alias_source.h"
#include "commands/command_grammar.h"
#include "common/gbk.h"
#include "common/text_codec.h"
#include "platform/roles/command_sink.h"
#include "platform/roles/text_display.h"
#include "platform/ui_thread.h"
#include "platform/user_interface.h"

namespace velko {

// The worker's road: every send is echoed (repetitions too), and the pauses
// happen here, on the worker.
class CommandSender::WorkerActions : public CommandItemActions {
 public:
  explicit WorkerActions(CommandSender& owner) : m_owner(owner) {}
  void sendItem(const std::string& text) override { m_owner.RunFrameCommand(FrameCommand::SendWithEcho, text); }
  void sendRepeat(const std::string& text) override { m_owner.RunFrameCommand(FrameCommand::SendWithEcho, text); }
  // The UI thread's answer comes back as a number; nonzero means the text was a client command and
  // the grammar is done with it.
  bool clientCommand(const std::string& text) override {
    return m_owner.RunFrameCommand(FrameCommand::ClientCommand, text) != 0;
  }
  bool pause(std::int64_t ms) override {
    if (m_owner.stopRequested()) return false;
    bool whole = m_owner.m_sleeper ? m_owner.m_sleeper(ms) : m_owner.sleepOnWorker(ms);
    // A stop may arrive during the sleep, so a full sleep alone is not enough to go on.
    return whole && !m_owner.stopRequested();
  }
  void status(const std::string& text) override { m_owner.RunFrameCommand(FrameCommand::StatusText, text); }
  void report(const std::string& text) override {
    m_owner.m_uiThread.runAndWait([&] { m_owner.m_display.ShowText(text, true, true); });
  }

 private:
  CommandSender& m_owner;
};

CommandSender::CommandSender(CommandSink& commands, TextDisplay& display, UiThread& uiThread, UserInterface& ui)
    : m_commands(commands), m_display(display), m_uiThread(uiThread), m_ui(ui) {
  // One buffer for the whole run: appends copy into it, removals shift the rest forward.
  m_queue.reserve(kQueueBytes);
}

CommandSender::~CommandSender() { StopCommandSender(); }

// False means nothing was queued. An overlong string or one holding the separator also gets a
// status text; an empty string or a full buffer is refused without one.
bool CommandSender::QueueCommandString(const std::string& text) {
  if (text.empty()) return false;
  if (text.size() > kMaxCommandBytes) {
    // Cutting a command string in the middle could send half a command; refuse it whole.
    m_ui.setStatusText(0, gbk(u8"命令串太长(超过4095字节),没有执行!"));
    return false;
  }
  if (text.find(kSeparator) != std::string::npos) {
    m_ui.setStatusText(0, gbk(u8"命令串含有非法字符,没有执行!"));
    return false;
  }
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The separator counts: the content must stay one byte below the buffer's size.
    if (m_queue.size() + text.size() + 1 > kQueueBytes - 1) return false;
    m_queue += text;
    m_queue += kSeparator;
  }
  // The sleeping worker shares this condition, but its wait tests only m_stopping, so a new string
  // does not shorten a pause.
  m_wake.notify_all();
  return true;
}

// m_running covers the time when a string has left the buffer but is still being carried out; an
// empty buffer alone would not mean idle.
bool CommandSender::idle() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_worker.joinable() && !m_stopping && !m_running && m_queue.empty();
}

std::size_t CommandSender::queuedBytes() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_queue.size();
}

// Does nothing while a worker exists. After a stop the joined thread is no longer joinable, so a
// new one can be started.
void CommandSender::StartCommandSender() {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_worker.joinable()) return;
  m_stopping = false;
  m_workerDone = false;
  m_worker = std::thread([this] { workerLoop(); });
}

void CommandSender::StopCommandSender() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_worker.joinable()) return;
    // Set under the lock, so the worker cannot miss it between testing its condition and going to
    // sleep.
    m_stopping = true;
  }
  m_wake.notify_all();
  {
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_workerDone) {
      if (!m_stopPump) {
        m_finished.wait(lock, [this] { return m_workerDone; });
        break;
      }
      // The worker may be waiting for this very thread to carry out a frame command.
      lock.unlock();
      // Runs without the lock, because the worker needs it to finish and a pumped Queue command
      // takes it too. The 2 ms wait below then gives the worker time before the next round.
      m_stopPump();
      lock.lock();
      m_finished.wait_for(lock, std::chrono::milliseconds(2), [this] { return m_workerDone; });
    }
    // Strings that were still waiting are dropped, so a later start does not run them.
    m_queue.clear();
  }
  m_worker.join();
}

void CommandSender::workerLoop() {
  std::unique_lock<std::mutex> lock(m_mutex);
  while (true) {
    m_wake.wait(lock, [this] { return m_stopping || m_queue.find(kSeparator) != std::string::npos; });
    // Tested before the buffer, so a stop wins over strings that are still queued.
    if (m_stopping) break;
    std::size_t separator = m_queue.find(kSeparator);
    std::string item = m_queue.substr(0, separator);
    m_queue.erase(0, separator + 1);
    // Set in the same hold of the lock as the removal, so idle() cannot see the gap between them.
    m_running = true;
    // Never hold the queue lock while an item runs: the UI thread must be able to append.
    lock.unlock();
    RunQueuedString(item);
    lock.lock();
    m_running = false;
  }
  m_workerDone = true;
  m_finished.notify_all();
}

// True when the full time has passed, false when a stop ended it early.
bool CommandSender::sleepOnWorker(std::int64_t ms) {
  std::unique_lock<std::mutex> lock(m_mutex);
  return !m_wake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_stopping.load(); });
}

int CommandSender::RunFrameCommand(FrameCommand command, const std::string& text) {
  int result = 0;
  // The lambda refers to this call's locals, which works because the call returns only after it
  // has run. Plain sends and status texts leave result at 0.
  m_uiThread.runAndWait([&] {
    switch (command) {
      case FrameCommand::Queue:
        result = QueueCommandString(text) ? 1 : 0;
        break;
      case FrameCommand::SendWithEcho:
        m_commands.SendCommand(text, true);
        break;
      case FrameCommand::StatusText:
        m_ui.setStatusText(0, text);
        break;
      case FrameCommand::ClientCommand:
        result = m_clientCommand && m_clientCommand(text) ? 1 : 0;
        break;
    }
  });
  return result;
}

void CommandSender::RunQueuedString(const std::string& text) {
  if (text.empty()) {
    RunFrameCommand(FrameCommand::SendWithEcho, "");
    return;
  }
  std::string line = text;
  // The lookup happens when the string's turn comes, so it sees the aliases of that moment. It is
  // done once: the command found is not looked up again.
  if (!HoldsCommandSyntax(line) && m_aliases != nullptr) {
    std::optional<std::string> alias = m_aliases->LookupAlias(line);
    if (alias && !alias->empty()) line = std::move(*alias);
  }
  // Asked again because the alias may have brought in syntax: a name that stands for "n;e" goes on
  // to the grammar as two pieces.
  if (!HoldsCommandSyntax(line)) {
    if (line.size() > kMaxCommandBytes) {
      RunFrameCommand(FrameCommand::StatusText, gbk(u8"命令太长(超过4095字节),没有发送!"));
      return;
    }
    RunFrameCommand(FrameCommand::SendWithEcho, line);
    return;
  }
  WorkerActions actions(*this);
  RunCommandPieces(line, actions);
}

void CommandSender::RunQueuedItem(const std::string& item) {
  WorkerActions actions(*this);
  RunCommandItem(item, actions);
}

}  // namespace velko
