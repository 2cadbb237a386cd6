#pragma once
// The tray icon's notice of waiting instant messages (the icon flashes
// between the two message pictures), its tip, its double-click, and the hide
// and message keys that show and hide the main window around it.

#include <cstddef>
#include <string>

namespace velko {

class FrameWindow;
class LoginIdentity;
class Scheduler;
class TrayIcon;
class WaitingMessages;

class TrayNotice {
 public:
  static constexpr int flashTimer = 53;
  static constexpr int flashIntervalMs = 700;
  // The notification area keeps 63 bytes of a tip.
  static constexpr std::size_t maxTipBytes = 63;

  TrayNotice(TrayIcon& icon, FrameWindow& window, WaitingMessages& messages, Scheduler& scheduler,
             const LoginIdentity& identity);
  ~TrayNotice();
  TrayNotice(const TrayNotice&) = delete;
  TrayNotice& operator=(const TrayNotice&) = delete;

  // Frame creation and the exit: the icon with the program's picture and tip.
  void AddIcon();
  void RemoveIcon();

  // The tip alone: the text, or with an empty one "<login name>在<address>".
  void SetTrayTip(const std::string& text);
  // An instant message arrived: the icon flashes until ResetTrayNotice.
  void StartFlashing();
  void ResetTrayNotice();
  void OnDoubleClick();

  // Hot key 101: hides the window and the icon, or brings both back.
  void OnHideKey();
  // Hot key 189: the next waiting message.
  void OnMessageKey();
  // "#boss" and the tray's "隐藏窗口": the window goes, the icon and the hide mark stay.
  void HideWindow();
  // The tray's "显示窗口".
  void ShowWindow();
  // Minimising hides the window only when its icon is there to bring it back.
  bool hidesOnMinimise() const;

  bool shownMark() const { return m_shownMark; }
  bool flashPhase() const { return m_flashPhase; }
  std::string loginTip() const;
  static std::string fixedTip();

 private:
  void onFlashTick();

  TrayIcon& m_icon;
  FrameWindow& m_window;
  WaitingMessages& m_messages;
  Scheduler& m_scheduler;
  const LoginIdentity& m_identity;
  bool m_shownMark = true;
  bool m_flashPhase = false;
};

}  // namespace velko
