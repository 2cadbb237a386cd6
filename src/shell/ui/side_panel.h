#pragma once
// The two side windows side by side, with a divider between them: the
// public window ("系统信息") on the left, the related window ("与我有关") on
// the right. The frame feeds them through addPublicText / addRelatedText
// and places the panel right of the direction pad.

#include <QColor>
#include <QWidget>
#include <array>
#include <functional>
#include <string>

#include "shell/side_panel_model.h"

class QAction;
class QMenu;
class QSplitter;

namespace velko {

class SettingsStore;
class SideWindowView;
class UserInterface;

// The commands of the windows' context menus, in their order there.
enum class SideCommand { Copy, Save, Clear, Hide, ShowRight, ShowLeft };

class SidePanel : public QWidget {
  Q_OBJECT

 public:
  SidePanel(SettingsStore& settings, UserInterface& ui, QWidget* parent = nullptr);
  ~SidePanel() override;

  void addPublicText(const std::string& gbkText);
  void addRelatedText(const std::string& gbkText);
  // The default background colour ("windows"/"backcolor") changed.
  void setBackground(const QColor& colour);

  // A short selection in the public window replaces the command input's text.
  std::function<void(const std::string& gbkText)> selectionToInput;

  // The context menu of a window ("RichText" or "RichText2"), its entries
  // enabled for the panel's present state; its commands act on that window.
  QMenu* prepareMenu(SideWindowId target);
  QAction* action(SideWindowId window, SideCommand command) const;
  // Runs a command on the window of the last menu.
  void runCommand(SideCommand command);
  // Shows a hidden window (the view menu's "显示左窗口" and "显示右窗口").
  void showWindow(SideWindowId id);

  SidePanelModel& model() { return m_model; }
  SideWindowView& view(SideWindowId id) { return id == SideWindowId::Related ? *m_related : *m_public; }
  QSplitter* splitter() const { return m_splitter; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QMenu* createMenu(SideWindowId window, const char* name);
  void openMenu(SideWindowId target, const QPoint& globalPos);
  void textAdded(SideWindowId id);
  void applyVisibility();
  void save(SideWindowId id);
  void clearWindow(SideWindowId id);

  SettingsStore& m_settings;
  UserInterface& m_ui;
  SidePanelModel m_model;
  QSplitter* m_splitter = nullptr;
  SideWindowView* m_public = nullptr;
  SideWindowView* m_related = nullptr;
  std::array<QMenu*, 2> m_menus{};
  SideWindowId m_menuTarget = SideWindowId::None;
};

}  // namespace velko
