// The frame services: the tray icon, the hide and message keys, another
// copy of the program, and every way out going through the exit question.
#include "frame_services.h"

#include <QAction>
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include "application.h"
#include "commands/command_interpreter.h"
#include "common/settings_store.h"
#include "community.h"
#include "core_objects.h"
#include "net/session.h"
#include "shell/hot_keys.h"
#include "shell/ui/main_frame.h"
#include "shell/ui/x11_hot_keys.h"
#include "sites/character_data.h"

namespace velko {

FrameServices::FrameServices(CMainFrame& f, CoreObjects& c, Platform& p, HotKeyRegistrar& keys,
                             SettingsStore& settings, CommandSink& commands, ConnectionControl& connection,
                             WaitingMessages& waiting, std::function<void()> focusInput)
    : frame(f),
      core(c),
      platform(p),
      hotKeys(keys),
      messages(waiting),
      trayIcon(f),
      window(f, std::move(focusInput)),
      tray(trayIcon, window, messages, p.scheduler, *this),
      exit(p.ui, connection, commands, *this, *this, ReadWebAddress(settings)) {}

void FrameServices::onHotKey(int id) {
  if (id == kHideHotKeyId) tray.OnHideKey();
  else if (id == kChatHotKeyId) tray.OnMessageKey();
}

std::string FrameServices::loginName() const { return core.session.userName(); }
std::string FrameServices::serverAddress() const { return core.session.serverHost(); }

void FrameServices::switchTriggersOffInMemory() { core.automation.switches().SwitchTriggersOffInMemory(); }

void FrameServices::saveCharacterData() {
  core.characters.SaveStartupData();
  // The HOT and history lists go with the character's data.
  core.playerLists.save();
}

void FrameServices::savePlacement() {
  frame.savePlacement();
  frame.saveBarLayout();
}

void FrameServices::unregisterHotKeys() {
  hotKeys.unregisterHotKey(kHideHotKeyId);
  hotKeys.unregisterHotKey(kChatHotKeyId);
}

void FrameServices::removeTrayIcon() { tray.RemoveIcon(); }

void FrameServices::finishDownloads() {
  if (core.downloads.StartDownloads() == -1) platform.scheduler.stopTimer(DownloadQueue::downloadTimer);
}

void FrameServices::closeSocket() {
  if (core.session.IsConnected()) core.session.Disconnect();
}

// A skin is the application's style sheet here: nothing is held to release.
void FrameServices::releaseSkin() {}

bool StartAnotherCopy(const std::filesystem::path& programFolder) {
  QProcess copy;
  copy.setProgram(QCoreApplication::applicationFilePath());
  copy.setArguments(QCoreApplication::arguments().mid(1));
  const QString folder = QString::fromStdString(programFolder.string());
  copy.setWorkingDirectory(folder);
  // The same program folder, however this copy found its own.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("VELKO_HOME"), folder);
  copy.setProcessEnvironment(env);
  return copy.startDetached();
}

void Application::wireFrameServices() {
  CMainFrame& f = *m_frame;
  m_services = std::make_unique<FrameServices>(f, *m_core, *m_platform, *m_hotKeys, m_settings, *this, *this,
                                               m_community->waiting, [this] { focusInput(); });
  FrameServices& s = *m_services;
  s.window.setHidesOnMinimise([&s] { return s.tray.hidesOnMinimise(); });
  s.trayIcon.onDoubleClick = [&s] { s.tray.OnDoubleClick(); };
  s.trayIcon.onShowWindow = [&s] { s.tray.ShowWindow(); };
  s.trayIcon.onHideWindow = [&s] { s.tray.HideWindow(); };
  m_core->interpreter.clientCommandSeams().bossHide = [&s] { s.tray.HideWindow(); };
  m_hotKeys->onHotKey = [&s](int id) { s.onHotKey(id); };
  s.tray.AddIcon();
  m_community->attachTray(s.tray);
  m_trayTip = m_core->trayTip.connect([&s](const std::string& tip) { s.tray.SetTrayTip(tip); });

  // The close box, "退出", the tray's "退出" and a cancelled first login all close the frame.
  f.onCloseRequested = [this] {
    if (!m_services->exit.Confirm()) return false;
    shutdown();
    return true;
  };
  f.onAction(MenuKey::NewWindow, [this] { StartAnotherCopy(m_settings.programFolder()); });
}

}  // namespace velko
