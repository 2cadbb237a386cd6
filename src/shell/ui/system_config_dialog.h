#pragma once
// "系统配置": a view over SystemConfigModel.

#include <QDialog>
#include <QKeySequence>
#include <memory>

#include "shell/system_config.h"

class QCheckBox;
class QKeySequenceEdit;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace velko {

class SystemConfigDialog : public QDialog {
  Q_OBJECT

 public:
  // The model's scheduler must call back on the UI thread (its countdown drives the title).
  SystemConfigDialog(SystemConfigModel& model, QWidget* parent = nullptr);

  void accept() override;

  // Virtual-key code and modifiers of a Qt key, as the settings store them.
  static int VirtualKeyOf(int qtKey, bool keypad);
  static int QtKeyOf(int virtualKey, bool* keypad);
  // Modifier bits as stored (1 Alt, 2 Ctrl, 4 Shift) and the field's key sequence of a stored key.
  static int ModifiersOf(Qt::KeyboardModifiers modifiers);
  static QKeySequence HotKeySequence(int modifiers, int virtualKey);

  QKeySequenceEdit* hotKeyField() const { return m_hotKey; }

 private:
  void loadFields();
  void storeFields();

  SystemConfigModel& m_model;
  QSpinBox *m_buffSize, *m_maxWidth, *m_hSpacing, *m_vSpacing, *m_mMax, *m_pMax, *m_tabSize;
  QLineEdit *m_title, *m_logName, *m_url, *m_crLf;
  QRadioButton *m_bold, *m_bright;
  QKeySequenceEdit* m_hotKey;
  QKeySequence m_shownHotKey;  // what the field showed when the dialog opened
  QCheckBox *m_keepLast, *m_ansi, *m_autoStart, *m_numpad, *m_defaultBk, *m_easyCmd, *m_siteSelect, *m_zmud,
      *m_showAll, *m_showAllWin;
  Connection m_titleChanges;
  Connection m_closing;
};

}  // namespace velko
