#pragma once
// What the instant messages need of the frame around them: the chat windows,
// the tray's notice, the indicator in the frame, whether the frame is
// minimised, the sound, the HOT view of the player lists and the icon files.
// Each is a narrow interface the composition root implements.

#include <filesystem>
#include <string>

namespace velko {

enum class ChatMode { Receive = 0, Send = 1 };

// Opens a new chat window (it lives on its own until it is closed).
class ChatWindows {
 public:
  virtual ~ChatWindows() = default;
  virtual void openChat(ChatMode mode, const std::string& record) = 0;
};

// The tray icon's flashing notice of waiting messages.
class TrayNoticeControl {
 public:
  virtual ~TrayNoticeControl() = default;
  // Starts the flashing (frame timer 53, 700 ms).
  virtual void startFlashing() = 0;
  // ResetTrayNotice: the program icon and tip again, no flashing.
  virtual void resetNotice() = 0;
};

// The small indicator of waiting messages in the frame.
class MessageIndicatorControl {
 public:
  virtual ~MessageIndicatorControl() = default;
  virtual void startBlinking() = 0;
  virtual void stopBlinking() = 0;
};

class FrameWindowState {
 public:
  virtual ~FrameWindowState() = default;
  virtual bool isMinimised() const = 0;
};

// Plays a WAV file without waiting; a missing file or no audio device is
// silence, never an error.
class SoundPlayer {
 public:
  virtual ~SoundPlayer() = default;
  virtual void playWav(const std::filesystem::path& file) = 0;
};

// The player lists' window showing its HOT view.
class HotListView {
 public:
  virtual ~HotListView() = default;
  virtual void showHotList() = 0;
};

// Player icon n: its file below the program folder, and the request to fetch
// it when that file is missing.
class ChatIcons {
 public:
  virtual ~ChatIcons() = default;
  virtual std::filesystem::path iconFile(int n) const = 0;
  virtual void missingIcon(int n) = 0;
};

// The advertisement banner at the foot of a chat window: its picture and
// the address a click on it opens (both from the banner settings file).
struct ChatBannerView {
  std::filesystem::path picture;
  std::string address;
};

class ChatBanner {
 public:
  virtual ~ChatBanner() = default;
  // Asked once by each chat window as it opens.
  virtual ChatBannerView banner() = 0;
};

}  // namespace velko
