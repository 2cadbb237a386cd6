#pragma once
// The alias bar: the "Brenmar Short" dock at the left of the frame, a list of
// aliases (name, command string) that runs, adds, modifies and deletes them.

#include <QColor>
#include <QDockWidget>
#include <QFont>
#include <cstddef>
#include <optional>

#include "common/signal.h"

class QTreeWidget;

namespace velko {

class AliasBarModel;
class AliasTable;
class CommandInputControl;
class Scheduler;
class UserInterface;

struct AliasBarLook {
  bool useDefaultColours = false;  // "bUseDefaultBk": light yellow on dark blue
  QColor listBackground;           // otherwise the program's background and text colours
  QColor listText;
  QFont listFont;
};

class AliasBar : public QDockWidget {
  Q_OBJECT
 public:
  // dialogScheduler: the countdown clock of the alias dialog (nullptr: a Qt timer).
  AliasBar(AliasBarModel& model, CommandInputControl& commandInput, UserInterface& ui, const AliasBarLook& look,
           Scheduler* dialogScheduler = nullptr, QWidget* parent = nullptr);
  ~AliasBar() override;

  QTreeWidget* list() const { return m_list; }
  void refresh();

  // The menu actions; each opens the alias dialog when needed.
  void addAlias();
  void modifyAlias(std::optional<std::size_t> row);
  void deleteAlias(std::optional<std::size_t> row);

 signals:
  // The bar's own close box was used (the menu item and the setting follow it).
  void closedByUser();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void showMenu(const QPoint& pos);

  AliasBarModel& m_model;
  AliasTable& m_table;
  CommandInputControl& m_commandInput;
  UserInterface& m_ui;
  Scheduler* m_dialogScheduler;
  QTreeWidget* m_list = nullptr;
  bool m_sized = false;
  Connection m_changes;
};

}  // namespace velko
