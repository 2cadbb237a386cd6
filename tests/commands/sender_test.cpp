// The command-string sender on its real worker thread. Its sleeps are
// replaced by a virtual clock (or a gate the test opens), so order and
// timing of what reaches the frame are exact and nothing really waits.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "commands/command_sender.h"
#include "commands/interpreter_rig.h"
#include "common/text_codec.h"

namespace velko {
namespace {

using test::RecordingFrame;
using Script = std::vector<std::string>;

// A UI thread that can hold the worker at the door of its next frame command.
class GateUiThread : public UiThread {
 public:
  // The arrival is counted before the wait, so a test can see the worker standing at a closed
  // door. The task runs on the calling thread once the lock is gone, so it holds up neither open()
  // nor waitForArrivals().
  void runAndWait(const std::function<void()>& task) override {
    {
      std::unique_lock<std::mutex> lock(m_mutex);
      ++m_arrivals;
      m_changed.notify_all();
      m_changed.wait(lock, [this] { return m_open; });
    }
    task();
  }
  void open() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_open = true;
    m_changed.notify_all();
  }
  void close() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_open = false;
  }
  // Arrivals are never reset, so one that happened before this call satisfies the wait as well.
  bool waitForArrivals(int n) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_arrivals >= n; });
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  bool m_open = true;
  int m_arrivals = 0;
};

// A sleep that blocks until the test (or the stop pump) lets it go.
class GateSleeper {
 public:
  // Returns true after a full sleep and false when stopped. A stopped sleep is not logged and
  // leaves the clock alone, and stop wins if both flags are set.
  bool sleep(std::int64_t ms, RecordingFrame& frame) {
    std::unique_lock<std::mutex> lock(m_mutex);
    ++m_entered;
    m_changed.notify_all();
    m_changed.wait(lock, [this] { return m_released || m_stopped; });
    if (m_stopped) return false;
    // The frame has its own mutex; dropping this one first avoids holding both.
    lock.unlock();
    frame.sleep(ms);
    return true;
  }
  // The flag stays set, so every later sleep passes without blocking.
  void release() { set(m_released); }
  void stop() { set(m_stopped); }
  bool waitForEntered(int n) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_entered >= n; });
  }

 private:
  // The flag changes under the mutex that sleep() waits with, so the wakeup cannot slip in between
  // its check and its wait.
  void set(bool& flag) {
    std::lock_guard<std::mutex> lock(m_mutex);
    flag = true;
    m_changed.notify_all();
  }
  std::mutex m_mutex;
  std::condition_variable m_changed;
  int m_entered = 0;
  bool m_released = false;
  bool m_stopped = false;
};

// Without a thread argument the frame commands go through the direct one. The sender is declared
// last, so it is built after the objects it is given and destroyed before them.
struct SenderRig {
  explicit SenderRig(UiThread* thread = nullptr) : sender(frame, frame, thread ? *thread : direct, ui) {
    sender.setAliasSource(&aliases);
    // Moves the virtual clock instead of waiting; true reports that the sleep was not cut short.
    sender.setSleeper([this](std::int64_t ms) {
      frame.sleep(ms);
      return true;
    });
  }
  RecordingFrame frame;
  test::LoggingUserInterface ui{frame};
  test::DirectUiThread direct;
  test::MapAliases aliases;
  CommandSender sender;
};

std::string status(const char8_t* text) { return "status:0:" + gbk(text); }
std::string piece(const std::string& text) { return "status:0:" + gbk(u8"正在发送命令串:") + text; }

TEST(Sender, StringsRunInOrderWithEchoedRepeatsAndTheirPauses) {
  SenderRig rig;
  rig.sender.StartCommandSender();
  ASSERT_TRUE(rig.sender.QueueCommandString("a;#3 b"));
  ASSERT_TRUE(rig.sender.QueueCommandString("c"));
  ASSERT_TRUE(rig.frame.waitForSends(5));
  rig.sender.StopCommandSender();
  // The string with two pieces is framed by a start and an end text and announces each piece; the
  // single "c" has no status text at all. The pause also follows the last repetition.
  EXPECT_EQ(rig.frame.script(),
            (Script{status(u8"发送命令串!请等待..."), piece("a"), "a!", piece("#3 b"), "b!", "~10", "b!", "~10", "b!",
                    "~10", status(u8"发送命令结束!"), "c!"}));
  std::vector<std::int64_t> times;
  for (const auto& e : rig.frame.events()) {
    if (e.kind == "send") times.push_back(e.at);
  }
  // "a" takes no time, so the first "b" is also at 0. Three pauses of 10 ms then put "c" at 30.
  EXPECT_EQ(times, (std::vector<std::int64_t>{0, 0, 10, 20, 30}));
}

TEST(Sender, TheGrammarOnTheWorkerMatchesTheTypedOne) {
  struct Case {
    std::string text;
    // Edge cases of the grammar: "#5 say hi" is sent once with one pause, "#wa 0" still waits 10
    // ms, "#0 n" gives neither send nor pause, and "#say hi" loses its argument.
    Script sends;  // and sleeps
  } cases[] = {
      {"#20 north", test::Repeated("north!", 20, 100)},
      {"#5 say hi", {"say hi!", "~10"}},
      {"#wa 0;x", {"~10", "x!"}},
      {"#look", {"look!"}},
      {"#0 n;#wait 70", {"~70"}},
      {"#say hi", {"say!"}},
  };
  for (const Case& c : cases) {
    SenderRig rig;
    // Runs the string on the test's own thread with no worker started, so the log is complete when
    // the call returns.
    rig.sender.RunQueuedString(c.text);
    Script got;
    for (const std::string& s : rig.frame.script()) {
      if (s.rfind("status:", 0) != 0) got.push_back(s);
    }
    EXPECT_EQ(got, c.sends) << c.text;
  }
}

TEST(Sender, AliasNamesQueuedAloneAreExpanded) {
  SenderRig rig;
  rig.aliases.names["kk"] = "kill rat;#2 get all";
  rig.aliases.names["hi"] = "wave";
  // A name containing the separator can never match: "a;b" is split and sent as two commands.
  rig.aliases.names["a;b"] = "never";
  rig.sender.RunQueuedString("kk");
  rig.sender.RunQueuedString("hi");
  rig.sender.RunQueuedString("a;b");
  rig.sender.RunQueuedString("");
  // The final "!" is the empty string, run here as an empty line with echo. QueueCommandString
  // would refuse it.
  EXPECT_EQ(rig.frame.sends(), (Script{"kill rat!", "get all!", "get all!", "wave!", "a!", "b!", "!"}));
}

TEST(Sender, ClientCommandsGoToTheFrameAndUnknownOnesAreReported) {
  SenderRig rig;
  std::vector<std::string> asked;
  // The handler's result decides what follows: true means the command is done, false makes the
  // sender show it as unrecognised. The plain "n" is not offered to it.
  rig.sender.setClientCommandHandler([&](const std::string& text) {
    asked.push_back(text);
    return text == "#reconnect";
  });
  rig.sender.RunQueuedString("#reconnect;#foo bar;n");
  EXPECT_EQ(asked, (Script{"#reconnect", "#foo bar"}));
  Script got;
  for (const std::string& s : rig.frame.script()) {
    if (s.rfind("status:", 0) != 0) got.push_back(s);
  }
  EXPECT_EQ(got, (Script{"show:" + gbk(u8"#无法识别的命令,没有发送: ") + "#foo bar", "n!"}));
}

TEST(Sender, FrameCommandsAreCarriedOutAndReturnTheirResult) {
  SenderRig rig;
  rig.sender.setClientCommandHandler([](const std::string& text) { return text == "#boss"; });
  EXPECT_EQ(rig.sender.RunFrameCommand(CommandSender::FrameCommand::Queue, "x"), 1);
  EXPECT_EQ(rig.sender.RunFrameCommand(CommandSender::FrameCommand::Queue, ""), 0);
  EXPECT_EQ(rig.sender.RunFrameCommand(CommandSender::FrameCommand::ClientCommand, "#boss"), 1);
  EXPECT_EQ(rig.sender.RunFrameCommand(CommandSender::FrameCommand::ClientCommand, "#bos"), 0);
  rig.sender.RunFrameCommand(CommandSender::FrameCommand::SendWithEcho, "y");
  rig.sender.RunFrameCommand(CommandSender::FrameCommand::StatusText, "z");
  // Queue fills the sender's own queue, so no "queue:" entry appears, and the refused "#bos" only
  // returns 0 without a shown line.
  EXPECT_EQ(rig.frame.script(), (Script{"y!", "status:0:z"}));
  // One byte for "x" and one for its separator; the empty string added nothing.
  EXPECT_EQ(rig.sender.queuedBytes(), 2u);
}

TEST(Sender, TheQueueTakesExactlyWhatFitsBesideItsSeparators) {
  SenderRig rig;  // no worker: the strings stay queued
  const std::string block(4095, 'q');
  for (int i = 0; i < 159; ++i) ASSERT_TRUE(rig.sender.QueueCommandString(block)) << i;
  // Each block takes 4095 bytes plus a separator, 4096 in all, which makes 651,264 bytes queued.
  ASSERT_EQ(rig.sender.queuedBytes(), 159u * 4096u);
  // 655,359 bytes of content at most, separators included: 4,094 bytes are left for text.
  EXPECT_FALSE(rig.sender.QueueCommandString(std::string(4095, 'r')));
  EXPECT_EQ(rig.sender.queuedBytes(), 159u * 4096u);
  EXPECT_TRUE(rig.sender.QueueCommandString(std::string(4094, 's')));
  EXPECT_EQ(rig.sender.queuedBytes(), CommandSender::kQueueBytes - 1);
  // Even one character needs two bytes with its separator.
  EXPECT_FALSE(rig.sender.QueueCommandString("t"));
  EXPECT_EQ(rig.sender.queuedBytes(), CommandSender::kQueueBytes - 1);
  EXPECT_TRUE(rig.frame.script().empty());  // a full queue is refused silently
}

TEST(Sender, RefusedStrings) {
  SenderRig rig;
  EXPECT_FALSE(rig.sender.QueueCommandString(""));
  EXPECT_FALSE(rig.sender.QueueCommandString(std::string(4096, 'x')));
  // The literal is split because "b" is a hex digit and would otherwise be read as part of the
  // escape.
  EXPECT_FALSE(rig.sender.QueueCommandString("a\x1A" "b"));
  EXPECT_EQ(rig.sender.queuedBytes(), 0u);
  // Only two texts for three refusals: the empty string is turned down without a message.
  EXPECT_EQ(rig.frame.script(), (Script{status(u8"命令串太长(超过4095字节),没有执行!"),
                                        status(u8"命令串含有非法字符,没有执行!")}));
  EXPECT_TRUE(rig.sender.QueueCommandString(std::string(4095, 'x')));
}

TEST(Sender, ALongItemFromAnAliasIsRefusedWholeNeverCut) {
  SenderRig rig;
  rig.aliases.names["big"] = std::string(5000, 'x');
  // The limit applies to each piece after expansion, so the long middle one is dropped while "a"
  // and "b" still go out.
  rig.aliases.names["bigger"] = "a;" + std::string(5000, 'y') + ";b";
  rig.sender.RunQueuedString("big");
  rig.sender.RunQueuedString("bigger");
  EXPECT_EQ(rig.frame.sends(), (Script{"a!", "b!"}));
  EXPECT_EQ(rig.frame.script()[0], status(u8"命令太长(超过4095字节),没有发送!"));
}

TEST(Sender, StringsQueueUpWhileTheWorkerWaits) {
  SenderRig rig;
  GateSleeper gate;
  rig.sender.setSleeper([&](std::int64_t ms) { return gate.sleep(ms, rig.frame); });
  rig.sender.StartCommandSender();
  ASSERT_TRUE(rig.sender.QueueCommandString("a;#wa 5000;b"));
  // Once the worker is inside the sleep it cannot take another string, so the check for a single
  // send below does not depend on timing.
  ASSERT_TRUE(gate.waitForEntered(1));
  // The worker sleeps; the UI thread (this one) appends without waiting for it.
  ASSERT_TRUE(rig.sender.QueueCommandString("c"));
  ASSERT_TRUE(rig.sender.QueueCommandString("d;e"));
  EXPECT_EQ(rig.frame.sends(), (Script{"a!"}));
  gate.release();
  ASSERT_TRUE(rig.frame.waitForSends(5));
  rig.sender.StopCommandSender();
  EXPECT_EQ(rig.frame.sends(), (Script{"a!", "b!", "c!", "d!", "e!"}));
  // The "#wa 5000" is the only pause, so everything after it carries the time 5000.
  EXPECT_EQ(rig.frame.events().back().at, 5000);
}

TEST(Sender, StoppingEndsAfterTheRunningStringAndDropsTheQueue) {
  GateUiThread door;
  SenderRig rig(&door);
  // Closed before the worker starts, so that it is certain to be held at its first frame command.
  door.close();
  rig.sender.StartCommandSender();
  ASSERT_TRUE(rig.sender.QueueCommandString("a;b;c"));
  ASSERT_TRUE(door.waitForArrivals(1));  // the worker holds its first status text
  ASSERT_TRUE(rig.sender.QueueCommandString("d"));
  // The pump stands for the window's event loop that carries out the frame commands.
  rig.sender.setStopPump([&] { door.open(); });
  rig.sender.StopCommandSender();
  EXPECT_EQ(rig.frame.sends(), (Script{"a!", "b!", "c!"}));
  EXPECT_EQ(rig.sender.queuedBytes(), 0u);
  EXPECT_FALSE(rig.sender.QueueCommandString(std::string(4096, 'x')));
}

TEST(Sender, StoppingCutsARepetitionPauseShortAndDropsTheRest) {
  SenderRig rig;
  GateSleeper gate;
  rig.sender.setSleeper([&](std::int64_t ms) { return gate.sleep(ms, rig.frame); });
  // Here the pump ends the pause, and the sleeper's false makes the worker give up the string:
  // four repetitions of "x" and the "y" are never sent.
  rig.sender.setStopPump([&] { gate.stop(); });
  rig.sender.StartCommandSender();
  ASSERT_TRUE(rig.sender.QueueCommandString("#5 x;y"));
  ASSERT_TRUE(gate.waitForEntered(1));
  rig.sender.StopCommandSender();
  EXPECT_EQ(rig.frame.sends(), (Script{"x!"}));
}

TEST(Sender, TheOwnSleepEndsAtOnceAtShutdown) {
  RecordingFrame frame;
  test::LoggingUserInterface ui{frame};
  test::DirectUiThread direct;
  CommandSender sender(frame, frame, direct, ui);  // the real sleep of the worker
  sender.StartCommandSender();
  ASSERT_TRUE(sender.QueueCommandString("a;#wa 600000;b"));
  // The piece is announced before its wait begins, so the stop may come just before the sleep or
  // during it. In both cases "b" must not go out.
  ASSERT_TRUE(frame.waitForEvent("status", "0:" + gbk(u8"正在发送命令串:") + "#wa 600000"));
  sender.StopCommandSender();  // would hang for ten minutes if the wait were not cut
  EXPECT_EQ(frame.sends(), (Script{"a!"}));
}

TEST(Sender, StartTwiceAndStopTwiceAreHarmless) {
  SenderRig rig;
  rig.sender.StartCommandSender();
  rig.sender.StartCommandSender();
  rig.sender.StopCommandSender();
  rig.sender.StopCommandSender();
  // The stop request outlasts the stop itself and is still set after the second call.
  EXPECT_TRUE(rig.sender.stopRequested());
}

}  // namespace
}  // namespace velko
