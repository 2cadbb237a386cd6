#pragma once
// The modeless "触发器" dialog over the trigger table. Created hidden with
// the frame; "确定" and "取消" only hide it, since every edit has already
// changed the table.

#include <QDialog>
#include <functional>

#include "common/signal.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace velko {

class GbkLineEdit;
class TriggerDialogModel;
class TriggerTable;

class TriggerDialog : public QDialog {
  Q_OBJECT
 public:
  // addAlias runs the add-alias dialog (the "增加" beside "命令:").
  TriggerDialog(TriggerDialogModel& model, TriggerTable& table, std::function<void()> addAlias,
                QWidget* parent = nullptr);
  ~TriggerDialog() override;

  // The menu item "触发器设置(&T)": shows the dialog and refills the drop-down.
  void showAndRefill();
  void refillCommands();
  void refreshRows();

  QTreeWidget* list() const { return m_list; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildForm();
  void loadForm();
  void pushFlags();
  void rowClicked(QTreeWidgetItem* item);
  void rowChanged(QTreeWidgetItem* item, int column);
  void showRowMenu(const QPoint& pos);
  void doAdd();
  void doModify();
  void doRemove();

  TriggerDialogModel& m_model;
  TriggerTable& m_table;
  std::function<void()> m_addAlias;
  QTreeWidget* m_list = nullptr;
  QComboBox* m_class = nullptr;
  GbkLineEdit* m_name = nullptr;
  GbkLineEdit* m_text = nullptr;
  QComboBox* m_command = nullptr;
  QCheckBox* m_lineStart = nullptr;
  QCheckBox* m_sideWindow = nullptr;
  QCheckBox* m_classEnabled = nullptr;
  QCheckBox* m_location = nullptr;
  QCheckBox* m_colour = nullptr;
  bool m_filling = false;
  Connection m_changes;
};

}  // namespace velko
