#pragma once
// The notification-area icon of the frame, as the tray services drive it.
// Every text is GBK; the adapter converts.

#include <string>

namespace velko {

enum class TrayIconKind { Program, Message150, Message166 };

class TrayIcon {
 public:
  virtual ~TrayIcon() = default;
  // False where the desktop has no notification area (no status-notifier
  // host, a bare X server): then the icon never shows and nothing hides into it.
  virtual bool available() const = 0;
  virtual void setIcon(TrayIconKind kind) = 0;
  virtual void setTip(const std::string& tip) = 0;
  virtual void show() = 0;
  virtual void hide() = 0;
  virtual bool isShown() const = 0;
};

}  // namespace velko
