// The server's framed messages: the session hands each frame to the
// dispatcher, whose lists, signals and menus reach the status panel, the HP
// pane, the direction pad, the side windows, the icons and the notice window.
#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <filesystem>

#include "application.h"
#include "common/text_codec.h"
#include "core_objects.h"
#include "platform/qt/qt_text.h"
#include "protocol/notice.h"
#include "protocol/ui/notice_window.h"
#include "protocol/profile_messages.h"
#include "protocol/ui/player_list_panel.h"
#include "protocol/ui/qt_profile_viewer.h"
#include "protocol/ui/sets.h"
#include "protocol/ui/qt_menu_presenter.h"
#include "protocol/ui/status_panel.h"
#include "shell/icon_downloads.h"
#include "shell/ui/side_panel.h"
#include "shell/ui/main_frame.h"
#include "terminal/ui/mud_view.h"

namespace velko {

namespace {

// While the login or the exit dialog is open, an alert goes to the terminal
// instead of a window that would come up over the dialog.
bool blockingDialogOpen() {
  const QString titles[] = {toQString(gbk(u8"退出系统")), toQString(gbk(u8"登录到服务器"))};
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!w->isVisible()) continue;
    for (const QString& t : titles)
      if (w->windowTitle() == t) return true;
  }
  return false;
}

}  // namespace

void Application::createMenuPresenter() {
  m_menuPresenter = std::make_unique<QtMenuPresenter>(
      [this](MenuOwner owner) -> QWidget* {
        if (owner == MenuOwner::StatusPanel && m_statusPanel) return m_statusPanel;
        if (owner == MenuOwner::SidePanel && m_sidePanel) return m_sidePanel;
        return m_frame.get();
      },
      [this](int index) {
        if (m_core) m_core->menuCommand.RunServerMenuCommand(index);
      });
}

void Application::showAlert(const std::string& text) {
  if (blockingDialogOpen()) {
    ShowText(AlertTextForTerminal(text), true, true);
    return;
  }
  openNotice(m_frame.get(), AlertTextForWindow(text), [this] { focusInput(); });
}

void Application::wireServerProtocol() {
  CoreObjects& core = *m_core;
  ServerDispatcher& d = core.dispatcher;
  core.session.seams().dispatchServerMessage = [&d](const std::string& frame) { d.DispatchServerMessage(frame); };
  d.setListReader('0', &core.statusPanel.locationReader());
  d.setListReader('1', &core.statusPanel.inventoryReader());
  d.setListReader('2', &core.playerLists);
  core.playerLists.load();
  m_playerListPanel = new PlayerListPanel(core.playerLists, *this, m_frame.get());
  // The "who" button and "查询在线用户(&W)" show the online players.
  core.pad.setShowPlayerList([&core] { core.playerLists.ShowPlayerList(PlayerListKind::Online); });

  m_protocolReaders.push_back(d.onRoomExits().connect([&core](const RoomExits& m) { core.pad.SetRoomExits(m.exits); }));
  m_protocolReaders.push_back(d.onStatusText().connect([this](const StatusText& m) { SetStatusPaneText(m.text); }));
  m_protocolReaders.push_back(d.onAlert().connect([this](const Alert& m) { showAlert(m.text); }));
  m_protocolReaders.push_back(d.onIconLine().connect([this, &core](const IconLine& m) {
    std::error_code ec;
    if (!std::filesystem::exists(IconDownloads::iconFile(m_settings.programFolder(), m.number), ec))
      core.icons.DownloadIcon(m.number);
  }));
  m_protocolReaders.push_back(d.onPublicText().connect([this, &core](const PublicText& m) {
    if (m_sidePanel) m_sidePanel->addPublicText(m.text);
    if (core.automation.switches().triggersEnabled()) core.automation.OfferLine(m.text, 0);
  }));
  // A picture that arrived is drawn where the terminal and the profiles wait for it.
  m_protocolReaders.push_back(core.downloads.onFileReady.connect([this, &core](const std::filesystem::path& file) {
    m_view->viewport()->update();
    core.profileIcons.fileReady(file);
  }));
  // Profiles: the player's own is kept and stored, another's is shown.
  m_profileViewer = std::make_unique<QtProfileViewer>(core.profileIcons, m_frame.get());
  m_protocolReaders.push_back(d.onProfileText().connect([this, &core](const ProfileText& m) {
    HandleProfileText(m, core.profileStore, *m_profileViewer);
  }));
  m_profileSheet = new CSets(core.profileStore, core.profileSender, core.profileIcons, core.programOptions, m_frame.get());
  m_frame->onAction(MenuKey::QqSettings, [this] {
    if (m_profileSheet) m_profileSheet->showSheet();
  });

  LineConsumers& lines = core.session.lineConsumers();
  lines.parseHpLine = [&core](const std::string& line) { core.hpLine.ParseHpLine(line); };
  lines.addRelatedText = [this](const std::string& line) {
    if (m_sidePanel) m_sidePanel->addRelatedText(line);
  };
  if (m_sidePanel) m_sidePanel->selectionToInput = [this](const std::string& text) { replace(text); };
  core.session.seams().setLocationTitle = [&core](const std::string& hint) { core.statusPanel.SetLocationTitle(hint); };
  wireStatusPanel();
  // The view menu brings back a side window the player hid.
  m_frame->onAction(MenuKey::PublicWindow, [this] {
    if (m_sidePanel) m_sidePanel->showWindow(SideWindowId::Public);
  });
  m_frame->onAction(MenuKey::RelatedWindow, [this] {
    if (m_sidePanel) m_sidePanel->showWindow(SideWindowId::Related);
  });
}

void Application::wireStatusPanel() {
  CMainFrame& f = *m_frame;
  StatusPanelLook look;
  look.useDefaultColours = m_site.defaultListColours != 0;
  const ColourRef c = m_program.backColour;
  look.background = QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
  look.listFont = QFont();
  m_statusPanel = new StatusPanel(m_core->statusPanel, look, &f);
  f.setBarContent(CMainFrame::CommBar, m_statusPanel);

  // "显示列表框 At Right" shows and hides the bar, and follows its close box.
  QDockWidget* dock = f.bar(CMainFrame::CommBar);
  if (QAction* a = f.action(MenuKey::StatusPanel)) {
    a->setEnabled(true);
    a->setCheckable(true);
    a->setProperty("wired", true);
    a->setChecked(!dock->isHidden());
    QObject::connect(a, &QAction::toggled, dock, &QWidget::setVisible);
    QObject::connect(dock, &QDockWidget::visibilityChanged, a, [a, dock](bool) { a->setChecked(!dock->isHidden()); });
  }
}

}  // namespace velko
