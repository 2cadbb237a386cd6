#pragma once
// What happens when an instant message arrives ("ctell") and when the player
// asks for the waiting ones (a double-click on the indicator, command 1524).
//
// With the site's auto-pop option a message opens at once. Otherwise it
// waits in the queue; the first one to wait starts the tray's flashing and,
// unless the frame is minimised, the indicator's blinking. Either way the
// message sound "wav/qmsg.wav" plays when the site wants sound effects.

#include <filesystem>
#include <string>

namespace velko {

class FrameWindowState;
class HotListView;
class IncomingMessageQueue;
class MessageIndicatorControl;
class SoundPlayer;
class TrayNoticeControl;
struct SiteRecord;

class ChatArrival {
 public:
  struct Ports {
    TrayNoticeControl& tray;
    MessageIndicatorControl& indicator;
    const FrameWindowState& frame;
    SoundPlayer& sound;
    HotListView& hotList;
  };

  ChatArrival(const SiteRecord& site, std::filesystem::path programFolder, IncomingMessageQueue& queue, Ports ports);

  // The dispatcher's onChatMessage: one received chat record.
  void receive(const std::string& record);
  // Opens the oldest waiting message; with none waiting, the HOT view.
  void openWaiting();

  std::filesystem::path soundFile() const;

 private:
  void resetNotice();

  const SiteRecord& m_site;
  std::filesystem::path m_programFolder;
  IncomingMessageQueue& m_queue;
  Ports m_ports;
};

}  // namespace velko
