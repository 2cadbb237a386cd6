/*
 * Shows a ProxySettingsForm's settings in widgets and hands the edited values back. The
 * constructor builds the widgets and then fills them from the form's open(); accept() gathers them
 * into one ProxySettingsBoxes and lets confirm() decide whether the dialog ends. Nothing is passed
 * to the form before that, so leaving with Esc drops the edits.
 */
#include "net/ui/proxy_settings_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "net/proxy_settings.h"
#include "platform/qt/qt_text.h"

namespace velko {

ProxySettingsDialog::ProxySettingsDialog(ProxySettingsForm& form, QWidget* parent) : QDialog(parent), m_form(form) {
  setWindowTitle(toQString(ProxySettingsForm::Title()));
  m_host = new QLineEdit(this);
  m_port = new QLineEdit(this);
  m_user = new QLineEdit(this);
  m_password = new QLineEdit(this);
  m_password->setEchoMode(QLineEdit::Password);
  // The record's fields hold 39 bytes; the form refuses what is longer in
  // GBK, this only keeps typing within reach.
  for (QLineEdit* box : {m_host, m_user, m_password}) box->setMaxLength(static_cast<int>(kMaxProxyText));

  auto* typeBox = new QGroupBox(QStringLiteral(u"代理类型选择:"), this);
  auto* typeRow = new QHBoxLayout(typeBox);
  m_types = new QButtonGroup(this);
  const QString names[] = {QStringLiteral("None"), QStringLiteral("SOCKS4"), QStringLiteral("SOCKS4A"),
                           QStringLiteral("SOCKS5"), QStringLiteral("HTTP 1.1")};
  // The button id is the type number itself, so the order of names is part of the meaning: SOCKS5
  // is 3. The id must be given, because Qt's automatic ids are negative and accept() takes a
  // negative id for no choice.
  for (int type = 0; type < 5; ++type) {
    auto* radio = new QRadioButton(names[type], typeBox);
    m_types->addButton(radio, type);
    typeRow->addWidget(radio);
  }
  m_auth = new QCheckBox(QStringLiteral(u"SOCKS 5 / HTTP 1.1 验证"), this);

  auto* fields = new QFormLayout;
  fields->addRow(QStringLiteral(u"代理服务器IP:"), m_host);
  fields->addRow(QStringLiteral(u"端口:"), m_port);
  auto* logon = new QFormLayout;
  logon->addRow(QStringLiteral(u"用户名:"), m_user);
  logon->addRow(QStringLiteral(u"密码:"), m_password);

  auto* ok = new QPushButton(QStringLiteral(u"确定(&O)"), this);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &ProxySettingsDialog::accept);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(new QLabel(toQString(ProxySettingsForm::HelpText()), this));
  bottom->addStretch();
  bottom->addWidget(ok);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addWidget(typeBox);
  layout->addLayout(logon);
  layout->addWidget(m_auth);
  layout->addLayout(bottom);

  const ProxySettingsBoxes boxes = m_form.open();
  m_host->setText(toQString(boxes.host));
  m_port->setText(toQString(boxes.port));
  m_user->setText(toQString(boxes.user));
  m_password->setText(toQString(boxes.password));
  // button() returns null for a number outside 0 to 4. With a type of 9, for example, no radio is
  // checked, checkedId() stays -1, and accept() falls back to the form's own type.
  if (QAbstractButton* radio = m_types->button(boxes.type)) radio->setChecked(true);
  m_auth->setChecked(boxes.auth);
}

void ProxySettingsDialog::accept() {
  ProxySettingsBoxes boxes;
  boxes.host = fromQString(m_host->text());
  boxes.port = fromQString(m_port->text());
  boxes.user = fromQString(m_user->text());
  boxes.password = fromQString(m_password->text());
  // A damaged type in the file checks no radio button; it is kept as it was.
  boxes.type = m_types->checkedId() >= 0 ? m_types->checkedId() : m_form.open().type;
  boxes.auth = m_auth->isChecked();
  // When confirm() returns false the widgets keep their contents for another try. The base class
  // is named because a plain accept() would call this method again.
  if (m_form.confirm(boxes)) QDialog::accept();
}

bool RunProxySettingsDialog(ProxySettingsForm& form, QWidget* parent) {
  // The dialog keeps only a reference to the form, which must live until exec() returns.
  ProxySettingsDialog dialog(form, parent);
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace velko
