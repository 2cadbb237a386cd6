#pragma once
// The instant messages around the frame: the chat windows, the queue of
// waiting messages, the indicator in the status bar, the message sound and
// the rule that decides what an arriving message does. The tray's part is
// added once the frame's services exist (the tray asks the queue, the
// arrival rule asks the tray).

#include <QPointer>
#include <filesystem>
#include <memory>

#include "protocol/chat_arrival.h"
#include "protocol/chat_frame_adapters.h"
#include "protocol/chat_history.h"
#include "protocol/chat_ports.h"
#include "protocol/chat_window_model.h"
#include "protocol/incoming_message_queue.h"
#include "protocol/ui/message_indicator.h"
#include "protocol/ui/qt_chat_windows.h"
#include "protocol/ui/qt_sound_player.h"

class QWidget;

namespace velko {

class BannerService;
class CommandSink;
class PlayerLists;
class TrayNotice;
struct CoreObjects;
struct Platform;
struct SiteRecord;

class Community : public FrameWindowState, public HotListView, public ChatBanner {
 public:
  Community(CoreObjects& core, Platform& platform, SiteRecord& site, const std::filesystem::path& programFolder,
            CommandSink& commands, QWidget& frame);
  ~Community() override;

  // The tray exists: an arriving message may flash it from now on.
  void attachTray(TrayNotice& tray);
  // The banner's rules exist: chat windows opened from now on show it.
  void attachBanner(BannerService& banner) { m_banner = &banner; }

  // FrameWindowState, HotListView
  bool isMinimised() const override;
  void showHotList() override;
  ChatBannerView banner() override;

  ChatHistory history;
  ChatIconDownloads icons;
  ChatContext context;
  QtChatWindows windows;
  IncomingMessageQueue queue;
  QPointer<MessageIndicator> indicator;
  QueueWaitingMessages waiting;
  QtSoundPlayer sound;
  std::unique_ptr<ChatTrayNotice> trayPort;
  std::unique_ptr<ChatArrival> arrival;

 private:
  QWidget& m_frame;
  PlayerLists& m_players;
  std::filesystem::path m_programFolder;
  BannerService* m_banner = nullptr;
};

}  // namespace velko
