#pragma once
// "脚本编辑器": write, load, save and test-run a script.

#include <QDialog>
#include <functional>
#include <string>

class QListWidget;
class QPushButton;

namespace velko {

class ScriptEditCtrl;
class UserInterface;

class ScriptEditorDialog : public QDialog {
  Q_OBJECT
 public:
  // runScript gets the editor's text in GBK with CR LF line ends (the frame's
  // RunScript).
  using RunScript = std::function<void(const std::string&)>;
  ScriptEditorDialog(UserInterface& ui, RunScript runScript, QWidget* parent = nullptr);

  ScriptEditCtrl* editor() const { return m_editor; }
  // The example script the editor opens with.
  static QString exampleScript();
  // The editor's text as a script file holds it: GBK, CR LF between lines.
  std::string scriptText() const;

  QPushButton* loadButton() const { return m_load; }
  QPushButton* saveButton() const { return m_save; }
  QPushButton* testButton() const { return m_test; }
  QPushButton* addButton() const { return m_add; }
  QPushButton* runButton() const { return m_run; }

 private:
  void loadScript();
  void saveScript();
  void testScript();

  UserInterface& m_ui;
  RunScript m_runScript;
  QListWidget* m_list;
  ScriptEditCtrl* m_editor;
  QPushButton* m_load;
  QPushButton* m_save;
  QPushButton* m_test;
  QPushButton* m_add;
  QPushButton* m_run;
};

}  // namespace velko
