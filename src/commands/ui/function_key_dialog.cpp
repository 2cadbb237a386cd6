/*
 * Lets the player pick a function key and edit its command, with a FunctionKeyEditor holding the
 * chosen key and the texts. Choosing a key reloads the field from the editor, saving passes the
 * field back to it, and closing ends the editor's session. prepare() must run before the dialog is
 * shown, as openModal() does.
 */
#include "commands/ui/function_key_dialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "commands/function_keys.h"
#include "platform/qt/qt_text.h"

namespace velko {

FunctionKeyDialog::FunctionKeyDialog(FunctionKeys& keys, QWidget* parent)
    : QDialog(parent), m_editor(keys), m_keyChoice(new QComboBox(this)), m_command(new QLineEdit(this)) {
  setWindowTitle(QStringLiteral("设置快捷键"));
  auto* group = new QGroupBox(QStringLiteral("编辑快捷键"), this);
  auto* form = new QFormLayout(group);
  // Item 0 is F1, so the key number is the index plus 1 throughout this dialog.
  for (int key = 1; key <= FunctionKeys::kCount; ++key) m_keyChoice->addItem(QStringLiteral("F%1").arg(key));
  form->addRow(QStringLiteral("功能键:"), m_keyChoice);
  form->addRow(QStringLiteral("使用的命令:"), m_command);

  auto* save = new QPushButton(QStringLiteral("保存"), this);
  auto* close = new QPushButton(QStringLiteral("关闭"), this);
  // Enter in the command field therefore saves, and the dialog stays open for the next key.
  save->setDefault(true);
  close->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(save);
  buttons->addWidget(close);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addLayout(buttons);

  connect(save, &QPushButton::clicked, this, &FunctionKeyDialog::saveChosen);
  connect(close, &QPushButton::clicked, this, &FunctionKeyDialog::reject);
  // Connected after the items are added, since adding the first one already changes the current
  // index.
  connect(m_keyChoice, &QComboBox::currentIndexChanged, this, [this](int index) {
    m_editor.Choose(index + 1);
    showChosen();
  });
}

void FunctionKeyDialog::prepare() {
  m_editor.Open();
  // The editor already knows its key, so the change must not call Choose() again. The field is
  // filled explicitly below, which also covers an index that did not change.
  const QSignalBlocker blocker(m_keyChoice);
  m_keyChoice->setCurrentIndex(m_editor.chosenKey() - 1);
  showChosen();
}

int FunctionKeyDialog::openModal() {
  prepare();
  return exec();
}

void FunctionKeyDialog::showChosen() { m_command->setText(toQString(m_editor.chosenText())); }

void FunctionKeyDialog::saveChosen() { m_editor.Save(fromQString(m_command->text())); }

void FunctionKeyDialog::reject() {
  // "关闭", Escape and the close box all end here: only now is the file written.
  m_editor.Close();
  if (m_onClosed) m_onClosed();
  QDialog::reject();
}

}  // namespace velko
