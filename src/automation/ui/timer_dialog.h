#pragma once
// The modeless "定时器" dialog over the timer model. Created hidden with the
// frame; the cycle runs whether it is shown or not.

#include <QDialog>
#include <functional>

#include "common/signal.h"

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace velko {

class TimerDialogModel;

class TimerDialog : public QDialog {
  Q_OBJECT
 public:
  explicit TimerDialog(TimerDialogModel& model, QWidget* parent = nullptr);
  ~TimerDialog() override;

  // The menu item "激活定时器(&R)": shows the dialog when hidden, hides it when shown.
  void toggleShown();
  void refresh();

  QListWidget* list() const { return m_list; }
  QPushButton* button(const char* name) const;
  QLineEdit* statusLine() const { return m_status; }

  // "确定" or Enter: hide, the focus goes back to the command input.
  std::function<void()> onHidden;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void build();
  void rowsChanged();
  void commitInt(QLineEdit* field, bool (TimerDialogModel::*setter)(int), bool finished);

  TimerDialogModel& m_model;
  QListWidget* m_list = nullptr;
  QLineEdit* m_cycle = nullptr;
  QLineEdit* m_unit = nullptr;
  QLineEdit* m_unitMs = nullptr;
  QLineEdit* m_command = nullptr;
  QLineEdit* m_status = nullptr;
  bool m_filling = false;
  Connection m_changes;
};

}  // namespace velko
