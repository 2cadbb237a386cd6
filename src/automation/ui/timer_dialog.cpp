/*
 * Shows the timer table and its input form, and turns edits and button clicks into calls on the
 * model. The model's change signal leads to refresh(), which rewrites the widgets from the model,
 * so handlers do not update the list themselves. While refresh() runs, m_filling makes the list's
 * handlers ignore the signals it causes. Number fields go through commitInt(), which treats a
 * value still being typed differently from a finished one.
 */
#include "automation/ui/timer_dialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "automation/timer_dialog_model.h"
#include "platform/qt/qt_text.h"

namespace velko {

// build() has to come first, because refresh() writes to the widgets it creates.
TimerDialog::TimerDialog(TimerDialogModel& model, QWidget* parent) : QDialog(parent), m_model(model) {
  setModal(false);
  build();
  m_changes = m_model.onChanged().connect([this] { refresh(); });
  refresh();
}

TimerDialog::~TimerDialog() = default;

// The name must be one of the object names given in build(): findChild() returns null for an
// unknown one, and the callers use the result unchecked.
QPushButton* TimerDialog::button(const char* name) const { return findChild<QPushButton*>(QString::fromLatin1(name)); }

void TimerDialog::build() {
  auto* layout = new QVBoxLayout(this);
  m_list = new QListWidget(this);
  layout->addWidget(m_list, 1);

  auto* group = new QGroupBox(QStringLiteral("命令输入区"), this);
  auto* grid = new QGridLayout(group);
  auto intField = [this] {
    auto* f = new QLineEdit(this);
    // The validator has no range, so zero and negative numbers can be typed; commitInt() tests the
    // lower bound.
    f->setValidator(new QIntValidator(f));
    return f;
  };
  m_cycle = intField();
  m_unit = intField();
  m_unitMs = intField();
  m_command = new QLineEdit(this);
  grid->addWidget(new QLabel(QStringLiteral("执行在:"), this), 0, 0);
  grid->addWidget(m_cycle, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("第:"), this), 0, 2);
  grid->addWidget(m_unit, 0, 3);
  grid->addWidget(new QLabel(QStringLiteral("单位"), this), 0, 4);
  grid->addWidget(m_unitMs, 0, 5);
  grid->addWidget(new QLabel(QStringLiteral("MS"), this), 0, 6);
  grid->addWidget(new QLabel(QStringLiteral("命令:"), this), 1, 0);
  grid->addWidget(m_command, 1, 1, 1, 6);
  struct ButtonRow {
    const char* text;
    const char* name;
  } rows[] = {{"(&A)增加", "add"},       {"(&C)清空", "clear"},      {"(&D)删除", "delete"},
               {"(&M)修改", "modify"},    {"(&R)立即执行", "runNow"}, {"(&B)开始执行", "start"},
               {"(&P)暂停执行", "pause"}, {"装入定时器", "load"},     {"保存定时器", "save"}};
  // The nine buttons fill the grid five to a row, starting at row 2. "load" has index 7, so it
  // lands in row 2 + 7 / 5 = 3, column 7 % 5 = 2.
  int column = 0;
  for (const ButtonRow& s : rows) {
    auto* b = new QPushButton(QString::fromUtf8(s.text), this);
    b->setObjectName(QString::fromLatin1(s.name));
    // With auto-default on, a focused button would take Enter as a click; off, the key reaches
    // keyPressEvent() and hides the dialog.
    b->setAutoDefault(false);
    grid->addWidget(b, 2 + column / 5, column % 5);
    ++column;
  }
  layout->addWidget(group);
  m_status = new QLineEdit(this);
  m_status->setReadOnly(true);
  layout->addWidget(m_status);
  auto* ok = new QPushButton(QStringLiteral("确定"), this);
  ok->setObjectName(QStringLiteral("ok"));
  ok->setAutoDefault(false);
  layout->addWidget(ok, 0, Qt::AlignRight);

  // Both length fields are connected twice: textEdited tries the value at each keystroke,
  // editingFinished settles it.
  connect(m_cycle, &QLineEdit::textEdited, this, [this] { commitInt(m_cycle, &TimerDialogModel::setCycleLength, false); });
  connect(m_cycle, &QLineEdit::editingFinished, this,
          [this] { commitInt(m_cycle, &TimerDialogModel::setCycleLength, true); });
  connect(m_unitMs, &QLineEdit::textEdited, this,
          [this] { commitInt(m_unitMs, &TimerDialogModel::setUnitLength, false); });
  connect(m_unitMs, &QLineEdit::editingFinished, this,
          [this] { commitInt(m_unitMs, &TimerDialogModel::setUnitLength, true); });
  // This field bypasses commitInt(): toInt() yields 0 for an empty field or a lone minus sign, and
  // that 0 goes to the form.
  connect(m_unit, &QLineEdit::textEdited, this, [this] { m_model.setFormUnit(m_unit->text().toInt()); });
  connect(m_command, &QLineEdit::textEdited, this, [this] { m_model.setFormCommand(fromQString(m_command->text())); });

  connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
    // Without this test, the clear() and setCurrentRow() calls in refresh() would change the
    // model's selection.
    if (m_filling) return;
    // Qt reports -1 when no row is current, which becomes an empty selection.
    m_model.select(row < 0 ? std::nullopt : std::optional<std::size_t>(static_cast<std::size_t>(row)));
  });
  connect(m_list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    m_model.activate(static_cast<std::size_t>(m_list->row(item)));
  });
  connect(m_list, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
    // itemChanged also fires for the texts and check marks that refresh() sets, and those must not
    // be written back as the user's ticks.
    if (!m_filling) m_model.setTicked(static_cast<std::size_t>(m_list->row(item)), item->checkState() == Qt::Checked);
  });

  connect(button("add"), &QPushButton::clicked, this, [this] { m_model.addEntry(); });
  connect(button("clear"), &QPushButton::clicked, this, [this] { m_model.clearEntries(); });
  connect(button("delete"), &QPushButton::clicked, this, [this] { m_model.deleteEntry(); });
  connect(button("modify"), &QPushButton::clicked, this, [this] { m_model.modifyEntry(); });
  connect(button("runNow"), &QPushButton::clicked, this, [this] { m_model.runNow(); });
  connect(button("start"), &QPushButton::clicked, this, [this] { m_model.StartTimers(); });
  connect(button("pause"), &QPushButton::clicked, this, [this] { m_model.StopTimers(); });
  connect(button("load"), &QPushButton::clicked, this, [this] { m_model.LoadTimerFile(); });
  connect(button("save"), &QPushButton::clicked, this, [this] { m_model.SaveTimerFile(); });
  connect(ok, &QPushButton::clicked, this, [this] {
    hide();
    if (onHidden) onHidden();
  });
}

// The setter is passed as a member pointer so that both length fields share one rule. Typing 0
// changes nothing at first; when the field is finished, the 0 is handed to the setter, which deals
// with the refusal.
void TimerDialog::commitInt(QLineEdit* field, bool (TimerDialogModel::*setter)(int), bool finished) {
  bool ok = false;
  const int value = field->text().toInt(&ok);
  // While typing, a value below 1 (or an empty field) is simply not taken
  // yet; once the player leaves the field it is refused with its message.
  if (ok && value >= 1) {
    (m_model.*setter)(value);
    return;
  }
  if (!finished) return;
  (m_model.*setter)(ok ? value : 0);
  // Puts the model's value back over the refused text, provided the field no longer has the focus.
  refresh();
}

void TimerDialog::toggleShown() {
  // Hiding from the menu does not call onHidden, unlike the "确定" button and Enter.
  if (isVisible()) {
    hide();
    return;
  }
  refresh();
  show();
  raise();
}

void TimerDialog::keyPressEvent(QKeyEvent* event) {
  // Caught before QDialog sees it, since QDialog would look for a default button to click.
  // Key_Enter is the one on the number pad.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    hide();
    if (onHidden) onHidden();
    return;
  }
  QDialog::keyPressEvent(event);
}

// Rewrites the widgets from the model. m_filling must stay set across all the list changes and be
// cleared on every way out, or later clicks in the list would be ignored.
void TimerDialog::refresh() {
  m_filling = true;
  const TimerTable& table = m_model.table();
  // Items are recreated just when the number of rows differs. A tick keeps the count, so the item
  // whose signal is still being handled is not deleted.
  if (m_list->count() != static_cast<int>(table.rows.size())) {
    m_list->clear();
    for (std::size_t i = 0; i < table.rows.size(); ++i) m_list->addItem(new QListWidgetItem(m_list));
  }
  for (std::size_t i = 0; i < table.rows.size(); ++i) {
    QListWidgetItem* item = m_list->item(static_cast<int>(i));
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setText(toQString(TimerDialogModel::RowText(table.rows[i].entry)));
    item->setCheckState(table.rows[i].ticked ? Qt::Checked : Qt::Unchecked);
  }
  const std::optional<std::size_t> sel = m_model.selection();
  // Row -1 leaves the list without a current row.
  m_list->setCurrentRow(sel ? static_cast<int>(*sel) : -1);
  // A field with the focus is left alone, so a change in the model does not replace text or move
  // the cursor while the user types.
  if (!m_cycle->hasFocus()) m_cycle->setText(QString::number(table.cycleLength));
  if (!m_unitMs->hasFocus()) m_unitMs->setText(QString::number(table.unitLengthMs));
  if (!m_unit->hasFocus()) m_unit->setText(QString::number(m_model.formUnit()));
  if (!m_command->hasFocus()) m_command->setText(toQString(m_model.formCommand()));
  m_status->setText(toQString(m_model.statusLine()));
  setWindowTitle(toQString(m_model.title()));

  // While the timers run, the unit length and the buttons that change or replace the table are
  // locked; the cycle length, the unit and the command stay editable.
  const bool running = m_model.running();
  button("pause")->setEnabled(running);
  button("start")->setEnabled(!running);
  m_unitMs->setEnabled(!running);
  for (const char* name : {"add", "delete", "clear", "modify", "save", "load", "runNow"}) {
    button(name)->setEnabled(!running);
  }
  m_filling = false;
}

}  // namespace velko
