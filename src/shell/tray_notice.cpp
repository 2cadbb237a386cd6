/*
 * Keeps the tray icon in step with the waiting messages and the main window. StartFlashing() runs
 * a repeating timer that swaps two pictures, and ResetTrayNotice() stops it and puts the program's
 * picture back once nothing is waiting. m_shownMark belongs to the hide key alone: the other ways
 * to show or hide the window leave it as it is, so it can differ from the window's real state.
 */
#include "shell/tray_notice.h"

#include "common/gbk.h"
#include "common/text_codec.h"
#include "platform/scheduler.h"
#include "shell/frame_window.h"
#include "shell/login_identity.h"
#include "shell/tray_icon.h"
#include "shell/waiting_messages.h"

namespace velko {

namespace {
std::string cutTip(const std::string& text) { return gbktext::truncate(text, TrayNotice::maxTipBytes); }
}  // namespace

TrayNotice::TrayNotice(TrayIcon& icon, FrameWindow& window, WaitingMessages& messages, Scheduler& scheduler,
                       const LoginIdentity& identity)
    : m_icon(icon), m_window(window), m_messages(messages), m_scheduler(scheduler), m_identity(identity) {}

// The scheduler outlives us; a flash after we are gone would call into freed memory.
TrayNotice::~TrayNotice() { m_scheduler.stopTimer(flashTimer); }

std::string TrayNotice::fixedTip() { return gbk(u8"Velko 网络游戏客户端"); }

std::string TrayNotice::loginTip() const {
  return cutTip(m_identity.loginName() + gbk(u8"在") + m_identity.serverAddress());
}

void TrayNotice::AddIcon() {
  m_icon.setIcon(TrayIconKind::Program);
  m_icon.setTip(fixedTip());
  m_icon.show();
}

void TrayNotice::RemoveIcon() {
  m_scheduler.stopTimer(flashTimer);
  m_icon.hide();
}

void TrayNotice::SetTrayTip(const std::string& text) { m_icon.setTip(text.empty() ? loginTip() : cutTip(text)); }

void TrayNotice::StartFlashing() {
  m_scheduler.startTimer(flashTimer, flashIntervalMs, true, [this] { onFlashTick(); });
}

// The phase starts as false, so the first tick shows Message166 and the second Message150. A reset
// does not touch the phase, so the next round goes on with the other picture.
void TrayNotice::onFlashTick() {
  m_icon.setTip(loginTip());
  m_icon.setIcon(m_flashPhase ? TrayIconKind::Message150 : TrayIconKind::Message166);
  m_flashPhase = !m_flashPhase;
}

void TrayNotice::ResetTrayNotice() {
  m_scheduler.stopTimer(flashTimer);
  m_icon.setIcon(TrayIconKind::Program);
  m_icon.setTip(loginTip());
  m_messages.stopIndicator();
}

void TrayNotice::OnDoubleClick() {
  if (!m_messages.empty()) {
    m_messages.showNext();
    // Asked again because showNext() may have taken the last message; while some remain, the icon
    // goes on flashing.
    if (m_messages.empty()) ResetTrayNotice();
    return;
  }
  if (m_window.isVisible()) {
    m_window.hide();
  } else {
    m_window.show();
    m_window.activate();
    m_window.focusInput();
  }
  ResetTrayNotice();
}

void TrayNotice::OnHideKey() {
  // The mark decides, not isVisible(): after HideWindow() it is still true, so the first press
  // only takes the icon away and the second brings window and icon back.
  if (m_shownMark) {
    m_window.hide();
    m_icon.hide();
    m_shownMark = false;
    return;
  }
  m_window.show();
  m_window.activate();
  m_icon.setIcon(TrayIconKind::Program);
  m_icon.setTip(fixedTip());
  m_icon.show();
  m_shownMark = true;
}

void TrayNotice::OnMessageKey() {
  if (m_messages.empty()) ResetTrayNotice();
  m_messages.showNext();
  if (!m_messages.empty()) m_messages.startIndicator();
  else ResetTrayNotice();
}

void TrayNotice::HideWindow() {
  // With no icon to bring it back a hidden window would be lost to the
  // player: it only goes to the task bar then.
  if (hidesOnMinimise()) m_window.hide();
  else m_window.minimise();
}

void TrayNotice::ShowWindow() {
  m_window.show();
  m_window.activate();
  m_window.focusInput();
}

// Both are needed: after OnHideKey() has removed the icon, the desktop still has a tray but
// nothing in it to click.
bool TrayNotice::hidesOnMinimise() const { return m_icon.available() && m_icon.isShown(); }

}  // namespace velko
