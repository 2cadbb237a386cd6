#pragma once
// The tray icon on the desktop's notification area (QSystemTrayIcon), with
// its pictures drawn here and its "TASK" menu, whose session and exit items
// trigger the frame's own actions.

#include <QObject>
#include <functional>

#include "shell/tray_icon.h"

class QIcon;
class QMenu;
class QSystemTrayIcon;

namespace velko {

class CMainFrame;

class QtTrayIcon : public QObject, public TrayIcon {
 public:
  explicit QtTrayIcon(CMainFrame& frame);
  ~QtTrayIcon() override;

  bool available() const override;
  void setIcon(TrayIconKind kind) override;
  void setTip(const std::string& tip) override;
  void show() override;
  void hide() override;
  bool isShown() const override { return m_shown; }

  // What the icon reports; the tray notice answers them.
  std::function<void()> onDoubleClick;
  std::function<void()> onShowWindow;
  std::function<void()> onHideWindow;

  QMenu* menu() const { return m_menu; }
  static QIcon picture(TrayIconKind kind);

 private:
  void buildMenu();

  CMainFrame& m_frame;
  QSystemTrayIcon* m_tray = nullptr;
  QMenu* m_menu = nullptr;
  bool m_shown = false;
};

}  // namespace velko
