/*
 * Joins Qt widgets to a LoginForm in both directions: clicks are passed down to the form, and the
 * form calls back through three function members to read the boxes, set the title and end the run.
 * The form is opened at the first show, and only then are the boxes filled from it. Closing goes
 * through the form too, so the dialog ends when the form calls close.
 */
#include "net/ui/login_dialog.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/qt/qt_scheduler.h"
#include "platform/qt/qt_text.h"

namespace velko {

LoginDialog::LoginDialog(LoginForm& form, Scheduler* timers, QWidget* parent)
    : QDialog(parent), m_form(form), m_timers(timers) {
  if (!m_timers) {
    m_ownTimers = std::make_unique<QtScheduler>();
    m_timers = m_ownTimers.get();
  }
  setWindowTitle(toQString(LoginForm::Title()));
  m_host = new QLineEdit(this);
  m_port = new QLineEdit(this);
  m_user = new QLineEdit(this);
  m_password = new QLineEdit(this);
  m_password->setEchoMode(QLineEdit::Password);
  m_save = new QCheckBox(QStringLiteral(u"保存"), this);

  auto* passwordRow = new QHBoxLayout;
  passwordRow->addWidget(m_password);
  passwordRow->addWidget(m_save);
  auto* fields = new QFormLayout;
  fields->addRow(QStringLiteral(u"网络地址"), m_host);
  fields->addRow(QStringLiteral(u"端口号"), m_port);
  fields->addRow(QStringLiteral(u"用户名"), m_user);
  fields->addRow(QStringLiteral(u"口令"), passwordRow);

  auto* login = new QPushButton(QStringLiteral(u"登录到服务器"), this);
  login->setObjectName(QStringLiteral("login"));
  login->setDefault(true);
  auto* registerButton = new QPushButton(QStringLiteral(u"注册新用户"), this);
  registerButton->setObjectName(QStringLiteral("register"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(login);
  buttons->addWidget(registerButton);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addLayout(buttons);

  // The name box turns letters into lower case as they are typed.
  connect(m_user, &QLineEdit::textEdited, this, [this](const QString& text) {
    const QString lower = text.toLower();
    if (lower == text) return;
    const int cursor = m_user->cursorPosition();
    // setText() emits textChanged but not textEdited, so this handler is not entered again. It
    // also moves the cursor to the end, hence the saved position.
    m_user->setText(lower);
    m_user->setCursorPosition(cursor);
  });
  connect(login, &QPushButton::clicked, this, [this] { m_form.pressLogin(); });
  connect(registerButton, &QPushButton::clicked, this, [this] { m_form.pressRegister(); });
  // clicked, unlike toggled, is silent on setChecked(), so filling the box in showEvent() does not
  // reach toggleSave().
  connect(m_save, &QCheckBox::clicked, this, [this](bool ticked) { m_form.toggleSave(ticked); });

  m_form.readBoxes = [this] { return readBoxes(); };
  m_form.setTitle = [this](const std::string& title) { setWindowTitle(toQString(title)); };
  m_form.close = [this](bool confirmed) { finishRun(confirmed); };
}

LoginDialog::~LoginDialog() {
  // The dialog's own timers, if any, still exist here, since members are destroyed after this
  // body. The three callbacks capture this and must be cleared, because the form can outlive the
  // dialog.
  m_form.finish();
  m_form.readBoxes = nullptr;
  m_form.setTitle = nullptr;
  m_form.close = nullptr;
}

void LoginDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A hidden dialog shown again must not reopen the form and overwrite what was typed.
  if (m_opened) return;
  m_opened = true;
  m_form.open(*m_timers, fromQString(windowTitle()));
  const LoginBoxes boxes = m_form.boxes();
  m_host->setText(toQString(boxes.host));
  m_port->setText(toQString(boxes.port));
  m_user->setText(toQString(boxes.userName));
  m_password->setText(toQString(boxes.password));
  m_save->setChecked(m_form.savePassword);
  QLineEdit* focus = m_form.initialFocus() == LoginForm::Focus::Password ? m_password : m_user;
  focus->setFocus();
  focus->selectAll();
}

LoginBoxes LoginDialog::readBoxes() const {
  return LoginBoxes{fromQString(m_host->text()), fromQString(m_port->text()), fromQString(m_user->text()),
                    fromQString(m_password->text())};
}

void LoginDialog::reject() { m_form.cancel(); }

// The calls are qualified on purpose: a plain reject() would land in the override above and go
// back to m_form.cancel() instead of closing the dialog.
void LoginDialog::finishRun(bool confirmed) {
  if (confirmed) {
    QDialog::accept();
  } else {
    QDialog::reject();
  }
}

bool RunLoginDialog(LoginForm& form, QWidget* parent) {
  // The session shows the wait cursor while it connects; the player filling
  // in the dialog before that gets the ordinary arrow, and the wait cursor
  // comes back for the connecting itself.
  const bool busy = QGuiApplication::overrideCursor() != nullptr;
  // Override cursors form a stack: the arrow covers the wait cursor, and the restore after exec()
  // uncovers it. The pop must happen only if this push did.
  if (busy) QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
  LoginDialog dialog(form, nullptr, parent);
  const bool confirmed = dialog.exec() == QDialog::Accepted;
  if (busy) QGuiApplication::restoreOverrideCursor();
  return confirmed;
}

}  // namespace velko
