#pragma once
// The main frame window: menus, tool bar, the three docking bars, the status
// bar with its six panes, the input bar and the central terminal. It owns the
// windows; what they do is wired by the composition root through the actions
// (found by key) and the content setters.

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <map>
#include <string>

#include "shell/ui/menu_table.h"

class QAction;
class QComboBox;
class QDockWidget;
class QLabel;
class QToolBar;
class QToolButton;
class QHBoxLayout;
class QTimer;

namespace velko {

class SettingsStore;

class CMainFrame : public QMainWindow {
  Q_OBJECT

 public:
  enum Pane { MessagePane = 0, HintPane, StatePane, ClockPane, CapsPane, DirectionPane, PaneCount };
  enum Bar { ShortBar, CommBar, ListBar };
  // The three switches beside the command input, in their order there.
  enum class SwitchButton { Trigger, Timer, Explain };

  explicit CMainFrame(SettingsStore& settings, QWidget* parent = nullptr);
  ~CMainFrame() override;

  // The menu action of a key of the menu table; nullptr for a separator.
  QAction* action(MenuKey key) const;
  // Enables an action and connects it (items stay disabled until a subsystem takes them).
  void onAction(MenuKey key, std::function<void()> handler);

  // Puts a subsystem's own action where the menu table's action of `key` stood
  // (menus and tool bar); `after` inserts it after that key's action instead.
  void adoptAction(MenuKey key, QAction* replacement);
  void insertActionAfter(MenuKey key, QAction* action);
  // A subsystem's own dock takes the place of one of the three bars.
  void replaceBar(Bar bar, QDockWidget* dock);

  void setTerminalView(QWidget* view);
  void setBarContent(Bar bar, QWidget* content);
  QDockWidget* bar(Bar bar) const;
  // Replaces the stand-in command input with the interpreter's widget.
  void setCommandInput(QWidget* input);
  QWidget* commandInput() const { return m_commandInput; }
  QToolButton* switchButton(SwitchButton which) const;
  QToolButton* portraitButton() const { return m_portraitButton; }

  void setPaneText(int pane, const QString& text);
  QString paneText(int pane) const;
  int paneWidth(int pane) const;

  // The clock pane: online time since `startSeconds` (seconds since the epoch).
  void startClock(long long startSeconds);
  void updateClock();

  // "Window": the placement read before the window shows and written at shutdown.
  void restorePlacement();
  void savePlacement();
  // The bars' layout, kept under "Software\Brenmar\Velko\Settings\Toolbar".
  void restoreBarLayout();
  void saveBarLayout();

  // Asked when the window is to close; false keeps it open.
  std::function<bool()> onCloseRequested;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildMenus();
  void buildToolBar();
  void buildBars();
  void buildStatusBar();
  void buildInputBar();

  SettingsStore& m_settings;
  std::map<MenuKey, QAction*> m_actions;
  QToolBar* m_toolBar = nullptr;
  QToolBar* m_inputBar = nullptr;
  QHBoxLayout* m_inputLayout = nullptr;
  QDockWidget* m_bars[3] = {nullptr, nullptr, nullptr};
  QLabel* m_panes[PaneCount] = {};
  QWidget* m_commandInput = nullptr;
  QToolButton* m_switches[3] = {nullptr, nullptr, nullptr};
  QToolButton* m_portraitButton = nullptr;
  QTimer* m_clock = nullptr;
  long long m_startSeconds = 0;
};

}  // namespace velko
