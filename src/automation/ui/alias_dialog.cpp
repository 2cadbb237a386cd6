/*
 * Puts a window around the alias dialog model: start() opens the model and fills the fields from
 * it, and confirm() copies the fields back and closes only if the model agrees. The model also
 * drives the window, through its title changes and its expiry, which rejects the dialog just as
 * the cancel button does. Line breaks are converted on the way in and out.
 */
#include "automation/ui/alias_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "platform/qt/qt_scheduler.h"
#include "platform/qt/qt_text.h"

namespace velko {

namespace {
// The command field is multi-line; what the player typed runs with CR LF
// line breaks, as the dialog has always handed them on.
std::string commandFromField(const QString& text) {
  std::string bytes = fromQString(text);
  std::string out;
  // Existing CRs are dropped and each LF brings its own, so "a\nb" and "a\r\nb" both give
  // "a\r\nb", never a doubled CR.
  for (char c : bytes) {
    if (c == '\n') out += "\r\n";
    else if (c != '\r') out.push_back(c);
  }
  return out;
}
QString commandToField(const std::string& command) {
  QString s = toQString(command);
  // The field breaks lines at LF alone; commandFromField() puts the CR back on confirm.
  s.remove(QLatin1Char('\r'));
  return s;
}
}  // namespace

AliasDialog::AliasDialog(AliasTable& table, CommandInputControl& commandInput, UserInterface& ui, Scheduler* scheduler,
                         QWidget* parent)
    : QDialog(parent) {
  // The model works with a reference to the scheduler, so the fallback is held in a member, not in
  // a local that would end with the constructor.
  if (!scheduler) {
    m_ownScheduler = std::make_unique<QtScheduler>();
    scheduler = m_ownScheduler.get();
  }
  m_model = std::make_unique<AliasDialogModel>(table, commandInput, ui, *scheduler);
  setWindowTitle(toQString(AliasDialogModel::Title()));

  auto* grid = new QGridLayout(this);
  m_name = new QLineEdit(this);
  m_command = new QPlainTextEdit(this);
  grid->addWidget(new QLabel(QStringLiteral("命令名:"), this), 0, 0);
  grid->addWidget(m_name, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("命令集:"), this), 1, 0);
  grid->addWidget(m_command, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("命令格式如下面所示"), this), 2, 0, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("n;w;e;#3 w;#wa 1000;n;enter"), this), 3, 0, 1, 2);
  auto* buttons = new QHBoxLayout;
  m_confirm = new QPushButton(QStringLiteral("加入"), this);
  auto* cancel = new QPushButton(QStringLiteral("取消"), this);
  buttons->addStretch();
  buttons->addWidget(m_confirm);
  buttons->addWidget(cancel);
  grid->addLayout(buttons, 4, 0, 1, 2);

  connect(m_confirm, &QPushButton::clicked, this, &AliasDialog::confirm);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // The cancel button, Escape and expiry all end in rejected, so this one connection tells the
  // model. The destructor calls cancel() as well, so it can run twice, and also after a successful
  // confirm.
  connect(this, &QDialog::rejected, this, [this] { m_model->cancel(); });
  m_titleChanges =
      m_model->onTitleChanged().connect([this](const std::string& title) { setWindowTitle(toQString(title)); });
  m_expiry = m_model->onExpired().connect([this] { reject(); });
}

AliasDialog::~AliasDialog() { m_model->cancel(); }

void AliasDialog::start(AliasDialogMode mode, std::optional<std::size_t> row) {
  // Must come first: the texts, the read-only state and the button's label below are read from the
  // model as open() leaves it.
  m_model->open(mode, row);
  setWindowTitle(toQString(AliasDialogModel::Title()));
  m_name->setText(toQString(m_model->name));
  m_command->setPlainText(commandToField(m_model->command));
  m_name->setReadOnly(m_model->readOnly());
  m_command->setReadOnly(m_model->readOnly());
  m_confirm->setText(toQString(m_model->confirmText()));
  show();
}

bool AliasDialog::run(AliasDialogMode mode, std::optional<std::size_t> row) {
  start(mode, row);
  // True only when confirm() accepted; cancelling and expiry both give false.
  return exec() == QDialog::Accepted;
}

void AliasDialog::confirm() {
  m_model->name = fromQString(m_name->text());
  m_model->command = commandFromField(m_command->toPlainText());
  // If the model refuses, the dialog stays open with what was typed still in the fields.
  if (m_model->confirm()) accept();
}

}  // namespace velko
