#pragma once
// The instant messages' ports answered by the frame's services, and the
// queue as the tray and the message key see it:
// - ChatIconDownloads: icon files and their downloads (the icon downloads);
// - ChatTrayNotice: the tray's flashing and its reset;
// - QueueWaitingMessages: the queue and the indicator for the tray.

#include <filesystem>

#include "protocol/chat_ports.h"
#include "shell/waiting_messages.h"

namespace velko {

class IconDownloads;
class IncomingMessageQueue;
class TrayNotice;

class ChatIconDownloads : public ChatIcons {
 public:
  ChatIconDownloads(std::filesystem::path programFolder, IconDownloads& downloads);
  std::filesystem::path iconFile(int n) const override;
  void missingIcon(int n) override;

 private:
  std::filesystem::path m_programFolder;
  IconDownloads& m_downloads;
};

class ChatTrayNotice : public TrayNoticeControl {
 public:
  explicit ChatTrayNotice(TrayNotice& tray);
  void startFlashing() override;
  void resetNotice() override;

 private:
  TrayNotice& m_tray;
};

class QueueWaitingMessages : public WaitingMessages {
 public:
  QueueWaitingMessages(IncomingMessageQueue& queue, MessageIndicatorControl& indicator);
  bool empty() const override;
  void showNext() override;
  void startIndicator() override;
  void stopIndicator() override;

 private:
  IncomingMessageQueue& m_queue;
  MessageIndicatorControl& m_indicator;
};

}  // namespace velko
