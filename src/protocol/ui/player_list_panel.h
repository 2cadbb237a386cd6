#pragma once
// The floating window of the player lists, "[在线玩家列表]": the selector of
// the three lists on the left, the entries of the chosen list on the right.
// It shows the PlayerLists model's view and hands the double-click, the
// right-click menus and the selector to the model. Created hidden; the model
// shows it whenever one of its lists is shown. Esc or Enter hides it and
// gives the keyboard back to the command input.

#include <QWidget>

#include "common/signal.h"
#include "protocol/player_lists.h"

class QListWidget;
class QListWidgetItem;

namespace velko {

class CommandInputControl;

class PlayerListPanel : public QWidget {
  Q_OBJECT
 public:
  // owner: the main frame; the panel is a tool window above it.
  PlayerListPanel(PlayerLists& model, CommandInputControl& input, QWidget* owner = nullptr);
  ~PlayerListPanel() override;

  // Shows that list and the panel ("who", "查询在线用户(&W)", the message indicator).
  void showList(PlayerListKind kind);

  QListWidget* selector() const { return m_selector; }
  QListWidget* list() const { return m_list; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void refresh();
  void selectorChosen(int row);
  void entryDoubleClicked(QListWidgetItem* item);
  void entryMenuRequested(const QPoint& at);
  bool closesPanel(const QKeyEvent* event) const;
  void closeToInput();

  PlayerLists& m_model;
  CommandInputControl& m_input;
  QListWidget* m_selector = nullptr;
  QListWidget* m_list = nullptr;
  Connection m_viewWatch;
};

}  // namespace velko
