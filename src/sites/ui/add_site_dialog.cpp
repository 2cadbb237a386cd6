/*
 * Shows the SiteEntry held by an AddSiteModel as a form and carries the edits back. showFields()
 * copies from the model to the widgets and takeFields() the other way. The clear, example and OK
 * handlers first take the fields, then let the model act, then show the result, so widgets and
 * model agree after each step.
 */
#include "sites/ui/add_site_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "platform/qt/qt_text.h"
#include "sites/add_site_model.h"
#include "sites/site_encoding.h"
#include "sites/ui/site_text.h"

namespace velko {

AddSiteDialog::AddSiteDialog(AddSiteModel& model, QWidget* parent) : QDialog(parent), m_model(model) {
  setWindowTitle(toQString(AddSiteModel::title()));
  // The dialog is the parent of each widget, so Qt deletes them together with it.
  m_name = new QLineEdit(this);
  m_support = new QLineEdit(this);
  m_support->setMaximumWidth(80);
  m_address = new QLineEdit(this);
  m_title = new QLineEdit(this);
  m_frameStart = new QSpinBox(this);
  m_frameEnd = new QSpinBox(this);
  // A spin box clamps what it is given: a stored 300 shows as 255, and takeFields() brings 255
  // back into the entry.
  for (QSpinBox* s : {m_frameStart, m_frameEnd}) s->setRange(0, 255);
  m_idPrompt = new QLineEdit(this);
  m_passwordPrompt = new QLineEdit(this);
  m_intro = new QPlainTextEdit(this);
  m_savePassword = new QCheckBox(QStringLiteral(u"保存密码"), this);
  m_autoStart = new QCheckBox(QStringLiteral(u"自动启动"), this);
  m_encoding = new QComboBox(this);
  // The order matters: showFields() and takeFields() count on index 0 being GBK and index 1 UTF-8.
  for (SiteEncoding e : {SiteEncoding::Gbk, SiteEncoding::Utf8}) m_encoding->addItem(QString::fromLatin1(EncodingName(e)));
  m_tls = new QCheckBox(QStringLiteral(u"加密连接(TLS)"), this);
  m_clear = new QPushButton(QStringLiteral(u"全部清空"), this);
  m_example = new QPushButton(QStringLiteral(u"装入例子"), this);
  m_ok = new QPushButton(QStringLiteral(u"确定"), this);
  // Enter in a one-line field presses this button and so runs tryAccept(); in the introduction box
  // Enter starts a new line.
  m_ok->setDefault(true);
  m_example->setVisible(m_model.exampleAvailable());

  auto* bytes = new QHBoxLayout;
  bytes->addWidget(m_frameStart);
  bytes->addWidget(m_frameEnd);
  bytes->addStretch();
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral(u"游戏名称"), m_name);
  form->addRow(QStringLiteral(u"支持Velko"), m_support);
  form->addRow(QStringLiteral(u"服务器地址或IP:端口"), m_address);
  form->addRow(QStringLiteral(u"游戏标题"), m_title);
  form->addRow(QStringLiteral(u"协议开始/结束字节"), bytes);
  form->addRow(QStringLiteral(u"用户触发:"), m_idPrompt);
  form->addRow(QStringLiteral(u"密码触发:"), m_passwordPrompt);
  form->addRow(QStringLiteral(u"编码"), m_encoding);
  form->addRow(QString(), m_tls);
  form->addRow(QStringLiteral(u"游戏介绍"), m_intro);
  // What the server said about itself when it was last played (MSSP); read only.
  if (!m_model.serverInfo().empty()) {
    // No member points to this box, because neither showFields() nor takeFields() uses it. Without
    // stored information the row is left out altogether.
    auto* info = new QPlainTextEdit(this);
    info->setObjectName(QStringLiteral("serverInfo"));
    info->setReadOnly(true);
    info->setPlainText(introToQString(m_model.serverInfo()));
    info->setMaximumHeight(100);
    form->addRow(QStringLiteral(u"服务器信息"), info);
  }
  auto* checks = new QHBoxLayout;
  checks->addWidget(m_savePassword);
  checks->addWidget(m_autoStart);
  checks->addStretch();
  form->addRow(checks);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(m_clear);
  buttons->addWidget(m_example);
  buttons->addStretch();
  buttons->addWidget(m_ok);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);

  // The widgets are filled before any signal is connected, so this first filling does not call
  // updateFrameBytes() through textChanged; showFields() calls it at its end.
  showFields();
  connect(m_support, &QLineEdit::textChanged, this, &AddSiteDialog::updateFrameBytes);
  connect(m_clear, &QPushButton::clicked, this, [this] {
    // What was typed goes into the model first. Otherwise a field that the model leaves alone
    // would fall back to its older value in showFields().
    takeFields();
    m_model.clearAll();
    showFields();
  });
  connect(m_example, &QPushButton::clicked, this, [this] {
    takeFields();
    m_model.loadExample();
    showFields();
  });
  connect(m_ok, &QPushButton::clicked, this, &AddSiteDialog::tryAccept);
}

void AddSiteDialog::showFields() {
  const SiteEntry& f = m_model.fields();
  m_name->setText(toQString(f.name));
  m_support->setText(toQString(f.support));
  m_address->setText(toQString(f.address));
  m_title->setText(toQString(f.title));
  m_frameStart->setValue(f.frameStart);
  m_frameEnd->setValue(f.frameEnd);
  m_idPrompt->setText(toQString(f.idPrompt));
  m_passwordPrompt->setText(toQString(f.passwordPrompt));
  m_intro->setPlainText(introToQString(f.intro));
  m_savePassword->setChecked(f.savePassword);
  m_autoStart->setChecked(f.autoStart);
  m_encoding->setCurrentIndex(f.encoding == SiteEncoding::Utf8 ? 1 : 0);
  m_tls->setChecked(f.tls);
  // Needed although textChanged is connected: setText() with an unchanged text sends no signal,
  // and during construction nothing is connected yet.
  updateFrameBytes();
}

void AddSiteDialog::takeFields() {
  SiteEntry& f = m_model.fields();
  f.name = fromQString(m_name->text());
  f.support = fromQString(m_support->text());
  f.address = fromQString(m_address->text());
  f.title = fromQString(m_title->text());
  f.frameStart = m_frameStart->value();
  f.frameEnd = m_frameEnd->value();
  f.idPrompt = fromQString(m_idPrompt->text());
  f.passwordPrompt = fromQString(m_passwordPrompt->text());
  f.intro = introFromQString(m_intro->toPlainText());
  f.savePassword = m_savePassword->isChecked();
  f.autoStart = m_autoStart->isChecked();
  // Every index but 1 counts as GBK, also the -1 of a box with no choice.
  f.encoding = m_encoding->currentIndex() == 1 ? SiteEncoding::Utf8 : SiteEncoding::Gbk;
  f.tls = m_tls->isChecked();
}

void AddSiteDialog::updateFrameBytes() {
  // The model gets the support text before it is asked, so its answer can follow each change while
  // the user types.
  m_model.fields().support = fromQString(m_support->text());
  bool on = m_model.frameBytesEditable();
  // A disabled spin box keeps its number, and takeFields() still reads it.
  m_frameStart->setEnabled(on);
  m_frameEnd->setEnabled(on);
}

void AddSiteDialog::tryAccept() {
  // confirm() works on the model, so the widgets must be read first. If it refuses, the dialog
  // stays open with the text as typed; if it agrees, the fields are shown once more before
  // closing, so that the widgets match the confirmed entry.
  takeFields();
  if (!m_model.confirm()) return;
  showFields();
  accept();
}

}  // namespace velko
