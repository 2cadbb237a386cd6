#pragma once
// The frame's services around the session: the tray icon and its notice, the
// hide and message keys, and the way out with its shutdown steps.

#include <filesystem>
#include <functional>

#include "shell/confirm_exit.h"
#include "shell/login_identity.h"
#include "shell/shutdown_steps.h"
#include "shell/tray_notice.h"
#include "shell/ui/qt_frame_window.h"
#include "shell/ui/qt_tray_icon.h"
#include "shell/waiting_messages.h"

namespace velko {

class CMainFrame;
class CommandSink;
class ConnectionControl;
class HotKeyRegistrar;
class SettingsStore;
struct CoreObjects;
struct Platform;

class FrameServices : public ShutdownSteps, public LoginIdentity {
 public:
  FrameServices(CMainFrame& frame, CoreObjects& core, Platform& platform, HotKeyRegistrar& hotKeys,
                SettingsStore& settings, CommandSink& commands, ConnectionControl& connection,
                std::function<void()> focusInput);

  // Hot keys 101 and 189.
  void onHotKey(int id);

  // LoginIdentity
  std::string loginName() const override;
  std::string serverAddress() const override;

  // ShutdownSteps
  void switchTriggersOffInMemory() override;
  void saveCharacterData() override;
  void savePlacement() override;
  void unregisterHotKeys() override;
  void removeTrayIcon() override;
  void finishDownloads() override;
  void closeSocket() override;
  void releaseSkin() override;

  CMainFrame& frame;
  CoreObjects& core;
  Platform& platform;
  HotKeyRegistrar& hotKeys;
  // Until the instant messages are wired, nothing waits.
  NoWaitingMessages messages;
  QtTrayIcon trayIcon;
  QtFrameWindow window;
  TrayNotice tray;
  ConfirmExit exit;
};

// "运行新窗口(&N)": this program again, with its arguments and its folder;
// false when it could not be started.
bool StartAnotherCopy(const std::filesystem::path& programFolder);

}  // namespace velko
