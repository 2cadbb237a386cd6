/*
 * Moves script text between an editor widget, files on disk and a callback that runs it. Within
 * the editor a line ends in a plain line feed. Saving and testing both take their bytes from
 * scriptText, which restores CR LF and converts to GBK, while loading converts the other way. The
 * constructor wires each working button to one handler, and the file handlers stop early when the
 * player cancels.
 */
#include "automation/script/ui/script_editor_dialog.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <fstream>
#include <iterator>

#include "automation/script/script_source.h"
#include "automation/script/ui/script_edit_ctrl.h"
#include "common/file_replace.h"
#include "common/text_codec.h"
#include "platform/qt/qt_text.h"
#include "platform/user_interface.h"

namespace velko {

// The dialog keeps a reference to ui, so ui must outlive it. The callback is moved in and may be
// empty, which testScript checks for.
ScriptEditorDialog::ScriptEditorDialog(UserInterface& ui, RunScript runScript, QWidget* parent)
    : QDialog(parent), m_ui(ui), m_runScript(std::move(runScript)) {
  setWindowTitle(QStringLiteral("脚本编辑器"));
  setModal(true);
  m_list = new QListWidget(this);
  m_list->setMaximumWidth(140);
  m_editor = new ScriptEditCtrl(this);
  m_editor->setPlainText(exampleScript());

  m_load = new QPushButton(QStringLiteral("装入脚本"), this);
  m_save = new QPushButton(QStringLiteral("保存脚本"), this);
  m_test = new QPushButton(QStringLiteral("测试脚本(&T)"), this);
  m_add = new QPushButton(QStringLiteral("加入运行"), this);
  m_run = new QPushButton(QStringLiteral("运行脚本"), this);
  // Buttons in a QDialog start out auto-default, and a focused one would take over the default
  // role. Clearing that on the other four keeps the role here.
  m_test->setDefault(true);
  // Enter belongs to the editor (a line break), not to the default button.
  for (QPushButton* b : {m_load, m_save, m_add, m_run}) b->setAutoDefault(false);

  auto* buttons = new QVBoxLayout;
  for (QPushButton* b : {m_load, m_save, m_test, m_add, m_run}) buttons->addWidget(b);
  buttons->addStretch();
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(m_list);
  layout->addWidget(m_editor, 1);
  layout->addLayout(buttons);
  resize(720, 420);

  connect(m_load, &QPushButton::clicked, this, &ScriptEditorDialog::loadScript);
  connect(m_save, &QPushButton::clicked, this, &ScriptEditorDialog::saveScript);
  connect(m_test, &QPushButton::clicked, this, &ScriptEditorDialog::testScript);
  connect(m_add, &QPushButton::clicked, this,
          [this] { m_ui.messageBox(gbk(u8"还在开发中！"), gbk(u8"脚本编辑器")); });
  // "运行脚本" does nothing yet; the button is kept where players know it.
}

QString ScriptEditorDialog::exampleScript() {
  return QStringLiteral(
      "MudHost.CloseMe \"explain\"\r\n"
      "MudHost.CloseMe \"trigger\"\r\n"
      "MudHost.RunAlias \"吃东西\"\r\n"
      "MudHost.SendMsg \"look\",1\r\n"
      "\tMsgBox MudHost.GetLastLine\r\n"
      "MudHost.ExpCmd \"#disconnect\"\r\n"
      "MsgBox \"哈哈，你已经断线了\"\r\n"
      "MudHost.Reconn\r\n"
      "MsgBox \"30秒后就可以重新连接了!\"");
}

// The document splits CR LF into blocks when text is set, and toPlainText joins the blocks with a
// line feed alone. The replacement therefore doubles no carriage return: "a\nb" becomes "a\r\nb".
std::string ScriptEditorDialog::scriptText() const {
  QString text = m_editor->toPlainText();
  text.replace(u'\n', QStringLiteral("\r\n"));
  return fromQString(text);
}

void ScriptEditorDialog::loadScript() {
  std::optional<std::string> path = m_ui.openFileDialog(gbk(u8"装入脚本"), "", "");
  if (!path) return;
  // Binary mode hands over the bytes as stored, with no line-end translation before the encoding
  // is dealt with. A file that does not open leaves the editor's text as it was.
  std::ifstream in(*path, std::ios::binary);
  if (!in) return;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  m_editor->setPlainText(toQString(script::scriptSourceAsGbk(bytes)));
}

void ScriptEditorDialog::saveScript() {
  // Tested before the file dialog opens, so an empty editor cannot replace an existing file with
  // nothing.
  if (m_editor->document()->isEmpty()) return;
  std::optional<std::string> path = m_ui.saveFileDialog(gbk(u8"保存脚本"), "", "");
  if (!path) return;
  std::string bytes = scriptText();
  if (!ReplaceFileContents(std::filesystem::path(*path), bytes)) m_ui.messageBox(gbk(u8"无法写入文件"), gbk(u8"脚本编辑器"), MessageButtons::Ok, MessageIcon::Warning);
}

void ScriptEditorDialog::testScript() {
  if (m_editor->document()->isEmpty()) return;
  // The text is taken out first and the runner is called before accept, so the dialog is still
  // open while the call lasts.
  std::string text = scriptText();
  if (m_runScript) m_runScript(text);
  accept();
}

}  // namespace velko
