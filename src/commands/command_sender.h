#pragma once
// Runs queued command strings (alias bodies, macros, timer and script
// commands) on a worker thread, so that their waits never freeze the window.
// The worker never touches the session or the windows: each send, status
// text and client command is a frame command carried out on the UI thread
// through the UiThread port while the worker waits.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace velko {

class AliasSource;
class CommandSink;
class TextDisplay;
class UiThread;
class UserInterface;

class CommandSender {
 public:
  // The frame commands, by their old identifiers.
  enum class FrameCommand { Queue = 1323, SendWithEcho = 1324, StatusText = 1326, ClientCommand = 1327 };
  // Sleeps on the worker; false when the wait was cut short.
  using Sleeper = std::function<bool(std::int64_t ms)>;

  static constexpr std::size_t kQueueBytes = 655360;
  static constexpr char kSeparator = '\x1A';

  CommandSender(CommandSink& commands, TextDisplay& display, UiThread& uiThread, UserInterface& ui);
  ~CommandSender();
  CommandSender(const CommandSender&) = delete;
  CommandSender& operator=(const CommandSender&) = delete;

  // Read on the worker; the table takes its own lock.
  void setAliasSource(const AliasSource* aliases) { m_aliases = aliases; }
  // The interpreter's RunClientCommand: true when the text was a client command.
  void setClientCommandHandler(std::function<bool(const std::string&)> f) { m_clientCommand = std::move(f); }
  // Replaces the worker's sleep (before the start). The default one ends early at shutdown.
  void setSleeper(Sleeper sleeper) { m_sleeper = std::move(sleeper); }
  // Called over and over while StopCommandSender waits for the worker, so
  // that a frame command the worker is waiting for still gets carried out.
  void setStopPump(std::function<void()> pump) { m_stopPump = std::move(pump); }

  // Appends one string; false (nothing queued) when it is empty, longer than
  // 4,095 bytes, holds the separator byte, or does not fit.
  bool QueueCommandString(const std::string& text);
  std::size_t queuedBytes() const;
  // The worker runs and has nothing queued or in hand.
  bool idle() const;

  void StartCommandSender();
  // Ends the worker after the string it runs; a wait or pause of that string
  // ends at once and drops the rest. Strings still queued are discarded.
  void StopCommandSender();
  bool stopRequested() const { return m_stopping.load(); }

  // Carries out a frame command on the UI thread and returns its result.
  int RunFrameCommand(FrameCommand command, const std::string& text);
  // The worker's interpreter of one queued string.
  void RunQueuedString(const std::string& text);
  void RunQueuedItem(const std::string& item);

 private:
  class WorkerActions;

  void workerLoop();
  bool sleepOnWorker(std::int64_t ms);

  CommandSink& m_commands;
  TextDisplay& m_display;
  UiThread& m_uiThread;
  UserInterface& m_ui;
  const AliasSource* m_aliases = nullptr;
  std::function<bool(const std::string&)> m_clientCommand;
  Sleeper m_sleeper;
  std::function<void()> m_stopPump;

  mutable std::mutex m_mutex;
  std::condition_variable m_wake;
  std::condition_variable m_finished;
  std::string m_queue;
  std::atomic<bool> m_stopping{false};
  bool m_workerDone = true;
  bool m_running = false;  // the worker is carrying out a string
  std::thread m_worker;
};

}  // namespace velko
