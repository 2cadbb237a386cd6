#pragma once
// Fakes of what the instant messages talk to, each recording its calls in
// one shared log so that a test can see their order.

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/roles/command_sink.h"
#include "protocol/chat_ports.h"
#include "protocol/player_list_updates.h"
#include "shell/icon_downloads.h"

namespace velko::test {

using CallLog = std::vector<std::string>;

// "open0 <record>" (receive) or "open1 <record>" (send).
class RecordingChatWindows : public ChatWindows {
 public:
  explicit RecordingChatWindows(CallLog& log) : m_log(log) {}
  void openChat(ChatMode mode, const std::string& record) override {
    m_log.push_back(std::string(mode == ChatMode::Receive ? "open0 " : "open1 ") + record);
  }

 private:
  CallLog& m_log;
};

// "tray flash", "tray reset", "indicator start", "indicator stop", "sound <file>", "hot".
class FrameFakes : public TrayNoticeControl,
                   public MessageIndicatorControl,
                   public FrameWindowState,
                   public SoundPlayer,
                   public HotListView {
 public:
  explicit FrameFakes(CallLog& log) : m_log(log) {}
  bool minimised = false;

  void startFlashing() override { m_log.push_back("tray flash"); }
  void resetNotice() override { m_log.push_back("tray reset"); }
  void startBlinking() override { m_log.push_back("indicator start"); }
  void stopBlinking() override { m_log.push_back("indicator stop"); }
  bool isMinimised() const override { return minimised; }
  void playWav(const std::filesystem::path& file) override { m_log.push_back("sound " + file.string()); }
  void showHotList() override { m_log.push_back("hot"); }

 private:
  CallLog& m_log;
};

// "send <text>" (no echo) or "send! <text>".
class RecordingCommands : public CommandSink {
 public:
  explicit RecordingCommands(CallLog& log) : m_log(log) {}
  void SendCommand(const std::string& text, bool echo) override {
    m_log.push_back((echo ? "send! " : "send ") + text);
  }

 private:
  CallLog& m_log;
};

// "history <name>/<id>", "hot <name>/<number>".
class RecordingPlayers : public PlayerListUpdates {
 public:
  explicit RecordingPlayers(CallLog& log) : m_log(log) {}
  void AddHistoryEntry(const std::string& name, const std::string& id) override {
    m_log.push_back("history " + name + "/" + id);
  }
  void AddHotPlayer(const std::string& name, int number) override {
    m_log.push_back("hot " + name + "/" + std::to_string(number));
  }

 private:
  CallLog& m_log;
};

// The icon files of the icon downloads below a folder; "download <n>" for a missing one.
class FolderIcons : public ChatIcons {
 public:
  FolderIcons(CallLog& log, std::filesystem::path folder) : m_log(log), m_folder(std::move(folder)) {}
  std::filesystem::path iconFile(int n) const override { return IconDownloads::iconFile(m_folder, n); }
  void missingIcon(int n) override { m_log.push_back("download " + std::to_string(n)); }
  // Writes a file for icon n (its content need not be a picture).
  void place(int n, const std::string& bytes = "GIF89a") const {
    std::filesystem::create_directories(m_folder / "Icon");
    std::ofstream(iconFile(n), std::ios::binary) << bytes;
  }

 private:
  CallLog& m_log;
  std::filesystem::path m_folder;
};

// 2026-3-7 09:05:01, and one second later at each call.
struct SteppingClock {
  int calls = 0;
  std::tm operator()() {
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 7;
    t.tm_hour = 9;
    t.tm_min = 5;
    t.tm_sec = 1 + calls++;
    return t;
  }
};

}  // namespace velko::test
