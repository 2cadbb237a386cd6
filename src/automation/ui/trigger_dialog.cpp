/*
 * Edits the trigger table through a list of its records and a form for one record. Clicking a row
 * selects it in the model and loadForm() copies the model's form into the fields. In the other
 * direction, name and text reach the model as they are typed, while pushFlags() delivers the
 * remaining fields just before an add or modify. The table's change signal runs refreshRows(), so
 * the buttons do not touch the list themselves. m_filling marks the time when the list is being
 * written by code.
 */
#include "automation/ui/trigger_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "automation/trigger_dialog_model.h"
#include "automation/trigger_table.h"
#include "automation/ui/gbk_line_edit.h"
#include "platform/qt/qt_text.h"

namespace velko {

namespace {
QString q(std::string_view gbkText) { return toQString(gbkText); }
}  // namespace

// The form is built before subscribing and filling, because refreshRows() needs the list to exist.
TriggerDialog::TriggerDialog(TriggerDialogModel& model, TriggerTable& table, std::function<void()> addAlias,
                             QWidget* parent)
    : QDialog(parent), m_model(model), m_table(table), m_addAlias(std::move(addAlias)) {
  setWindowTitle(QStringLiteral("触发器"));
  setModal(false);
  buildForm();
  m_changes = m_table.onChanged().connect([this] { refreshRows(); });
  refreshRows();
}

TriggerDialog::~TriggerDialog() = default;

void TriggerDialog::buildForm() {
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("说明: 单击下面的列表选项则可编辑当前选项，双击则可执行这个触发。"), this));

  m_list = new QTreeWidget(this);
  m_list->setColumnCount(4);
  m_list->setHeaderLabels({QStringLiteral("类别"), QStringLiteral("别名"), QStringLiteral("出现字符"),
                           QStringLiteral("执行命令")});
  m_list->setRootIsDecorated(false);
  m_list->setSelectionMode(QAbstractItemView::SingleSelection);
  // Without this policy the list would not emit customContextMenuRequested, and showRowMenu()
  // would not run.
  m_list->setContextMenuPolicy(Qt::CustomContextMenu);
  const int widths[] = {50, 50, 100, 100};
  for (int i = 0; i < 4; ++i) m_list->setColumnWidth(i, widths[i]);
  // In a scrolling widget the mouse events go to the viewport, so a filter on the list itself
  // would miss them.
  m_list->viewport()->installEventFilter(this);
  layout->addWidget(m_list, 1);
  connect(m_list, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { rowClicked(item); });
  connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) { rowClicked(item); });
  connect(m_list, &QTreeWidget::itemChanged, this, &TriggerDialog::rowChanged);
  connect(m_list, &QTreeWidget::customContextMenuRequested, this, &TriggerDialog::showRowMenu);

  layout->addWidget(
      new QLabel(QStringLiteral("请在下面输入你对你的定时器的设置，包括设置类型名，名字，出现的文字，文字在什么位置等。"), this));
  auto* grid = new QGridLayout;
  m_class = new QComboBox(this);
  m_class->setEditable(true);
  // The limit counts GBK bytes and is one below the record's field width. A width of 16 would
  // admit 15 bytes: seven two-byte characters and one ASCII letter.
  m_name = new GbkLineEdit(static_cast<int>(TriggerRecord::kNameWidth - 1), this);
  m_text = new GbkLineEdit(static_cast<int>(TriggerRecord::kTextWidth - 1), this);
  m_command = new QComboBox(this);
  m_command->setEditable(true);
  auto* addAlias = new QPushButton(QStringLiteral("增加"), this);
  addAlias->setObjectName(QStringLiteral("addAlias"));
  grid->addWidget(new QLabel(QStringLiteral("类别:"), this), 0, 0);
  grid->addWidget(m_class, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("触发器名字:"), this), 0, 2);
  grid->addWidget(m_name, 0, 3);
  grid->addWidget(new QLabel(QStringLiteral("出现的字符:"), this), 1, 0);
  grid->addWidget(m_text, 1, 1, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("命令:"), this), 2, 0);
  grid->addWidget(m_command, 2, 1, 1, 2);
  grid->addWidget(addAlias, 2, 3);
  layout->addLayout(grid);

  auto* boxes = new QHBoxLayout;
  m_lineStart = new QCheckBox(QStringLiteral("行首文字"), this);
  m_sideWindow = new QCheckBox(QStringLiteral("小窗口文字"), this);
  m_classEnabled = new QCheckBox(QStringLiteral("启动本类触发器"), this);
  m_location = new QCheckBox(QStringLiteral("地点"), this);
  m_colour = new QCheckBox(QStringLiteral("颜色"), this);
  m_class->setObjectName(QStringLiteral("class"));
  m_name->setObjectName(QStringLiteral("name"));
  m_text->setObjectName(QStringLiteral("text"));
  m_command->setObjectName(QStringLiteral("command"));
  m_lineStart->setObjectName(QStringLiteral("lineStart"));
  m_sideWindow->setObjectName(QStringLiteral("sideWindow"));
  m_classEnabled->setObjectName(QStringLiteral("classEnabled"));
  m_location->setObjectName(QStringLiteral("location"));
  m_colour->setObjectName(QStringLiteral("colour"));
  for (QCheckBox* b : {m_lineStart, m_sideWindow, m_classEnabled, m_location, m_colour}) boxes->addWidget(b);
  layout->addLayout(boxes);

  auto* buttons = new QHBoxLayout;
  auto button = [this, buttons](const QString& text, const QString& name) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(name);
    // Keeps Enter in a field from clicking one of these five buttons.
    b->setAutoDefault(false);
    buttons->addWidget(b);
    return b;
  };
  QPushButton* add = button(QStringLiteral("增加"), QStringLiteral("add"));
  QPushButton* modify = button(QStringLiteral("修改"), QStringLiteral("modify"));
  QPushButton* remove = button(QStringLiteral("删除"), QStringLiteral("remove"));
  QPushButton* ok = button(QStringLiteral("确定"), QStringLiteral("ok"));
  QPushButton* cancel = button(QStringLiteral("取消"), QStringLiteral("cancel"));
  layout->addLayout(buttons);

  // GbkLineEdit connected its own clamp first, and Qt calls slots in the order of connection, so
  // the model receives text already cut to the limit.
  connect(m_name, &QLineEdit::textEdited, this, [this] { m_model.setName(fromQString(m_name->text())); });
  connect(m_text, &QLineEdit::textEdited, this, [this] { m_model.setText(fromQString(m_text->text())); });
  // clicked comes from the user alone; loadForm() uses setChecked(), which does not emit it. The
  // flags go first so that the model already holds the class name shown when it learns of the
  // click.
  connect(m_classEnabled, &QCheckBox::clicked, this, [this](bool checked) {
    pushFlags();
    m_model.classEnabledClicked(checked);
  });
  connect(add, &QPushButton::clicked, this, &TriggerDialog::doAdd);
  connect(modify, &QPushButton::clicked, this, &TriggerDialog::doModify);
  connect(remove, &QPushButton::clicked, this, &TriggerDialog::doRemove);
  connect(ok, &QPushButton::clicked, this, &QWidget::hide);
  connect(cancel, &QPushButton::clicked, this, &QWidget::hide);
  connect(addAlias, &QPushButton::clicked, this, [this] {
    // The callback may be empty. The refill follows it, so an alias shows up in the drop-down if
    // it was added before the callback returned.
    if (m_addAlias) m_addAlias();
    refillCommands();
  });
}

// Aliases may have changed while the dialog was hidden, so the drop-down is rebuilt at each
// showing.
void TriggerDialog::showAndRefill() {
  refillCommands();
  show();
  raise();
  activateWindow();
}

void TriggerDialog::refillCommands() {
  // clear() also empties the edit text, and the first item added to an empty box becomes current.
  // The typed command is therefore saved here and put back at the end, whether or not it is among
  // the names.
  const QString typed = m_command->currentText();
  m_command->clear();
  for (const std::string& name : m_model.RefillCommands()) m_command->addItem(q(name));
  m_command->setEditText(typed);
}

// Runs once at construction and then at each change of the table. The m_filling flag stops
// rowChanged() from sending the texts and check marks set here back to the model.
void TriggerDialog::refreshRows() {
  m_filling = true;
  const std::optional<std::size_t> selected = m_model.selection();
  // The rows are updated where they stand, never thrown away: a click on a
  // row's check box changes the table while the list is still setting that
  // row's state, and deleting the row then would pull it from under the list.
  const std::vector<TriggerRecord>& records = m_table.records();
  // Rows are matched to records by position, so surplus rows are taken from the end. If the first
  // of three records goes, the last row is deleted and the first two get new texts.
  const int wanted = static_cast<int>(records.size());
  while (m_list->topLevelItemCount() > wanted) delete m_list->takeTopLevelItem(m_list->topLevelItemCount() - 1);
  for (int i = 0; i < wanted; ++i) {
    const TriggerRecord& r = records[static_cast<std::size_t>(i)];
    QTreeWidgetItem* item = m_list->topLevelItem(i);
    if (item == nullptr) {
      // Creating the item with the list as its parent appends it, which places it exactly at index
      // i.
      item = new QTreeWidgetItem(m_list);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    }
    const QString texts[] = {q(r.className()), q(r.name()), q(r.text()), q(r.command())};
    for (int column = 0; column < 4; ++column) item->setText(column, texts[column]);
    item->setCheckState(0, r.enabled ? Qt::Checked : Qt::Unchecked);
  }
  // The selection is tested against the table's size, so an index past the end shows as no current
  // row instead of reaching for a missing item.
  if (selected && *selected < m_table.size()) m_list->setCurrentItem(m_list->topLevelItem(static_cast<int>(*selected)));
  else m_list->setCurrentItem(nullptr);
  m_filling = false;
}

// Copies the fields that are not sent while they are edited. Name and text are left out because
// their textEdited handlers have already delivered them.
void TriggerDialog::pushFlags() {
  m_model.setClassName(fromQString(m_class->currentText()));
  m_model.setCommand(fromQString(m_command->currentText()));
  m_model.setLineStart(m_lineStart->isChecked());
  m_model.setSideWindow(m_sideWindow->isChecked());
  m_model.setLocation(m_location->isChecked());
  m_model.setColour(m_colour->isChecked());
  m_model.setClassEnabled(m_classEnabled->isChecked());
}

// None of these setters emits the textEdited or clicked signals the dialog listens to, so loading
// the form does not write it back to the model.
void TriggerDialog::loadForm() {
  const TriggerForm& f = m_model.form();
  m_class->setEditText(q(f.className));
  m_name->setText(q(f.name));
  m_text->setText(q(f.text));
  m_command->setEditText(q(f.command));
  m_lineStart->setChecked(f.lineStart);
  m_sideWindow->setChecked(f.sideWindow);
  m_classEnabled->setChecked(f.classEnabled);
  m_location->setChecked(f.location);
  m_colour->setChecked(f.colour);
}

// The item must survive setRowEnabled(), which may change the table and so run refreshRows(); that
// holds because rows are updated in place.
void TriggerDialog::rowClicked(QTreeWidgetItem* item) {
  const int row = m_list->indexOfTopLevelItem(item);
  if (row < 0) return;
  m_model.setRowEnabled(static_cast<std::size_t>(row), item->checkState(0) == Qt::Checked);
  // Selecting comes before loadForm(), which reads whatever the model's form holds at that moment.
  m_model.select(static_cast<std::size_t>(row));
  loadForm();
}

// Handles check marks changed by mouse or keyboard; the space bar gives no itemClicked. The check
// box sits in column 0, so changes in other columns are ignored.
void TriggerDialog::rowChanged(QTreeWidgetItem* item, int column) {
  if (m_filling || column != 0) return;
  const int row = m_list->indexOfTopLevelItem(item);
  if (row >= 0) m_model.setRowEnabled(static_cast<std::size_t>(row), item->checkState(0) == Qt::Checked);
}

// A press on the empty part of the list drops the selection in both the list and the model. The
// form is not reloaded, so its fields keep what they show. The event is then passed on, and the
// list still handles the press itself.
bool TriggerDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonPress) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    // The position is relative to the viewport, which is what itemAt() expects.
    if (!m_list->itemAt(mouse->position().toPoint())) {
      m_list->clearSelection();
      m_list->setCurrentItem(nullptr);
      m_model.select(std::nullopt);
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TriggerDialog::showRowMenu(const QPoint& pos) {
  // No menu opens over the empty part of the list.
  QTreeWidgetItem* item = m_list->itemAt(pos);
  if (!item) return;
  m_list->setCurrentItem(item);
  rowClicked(item);
  QMenu menu(this);
  QAction* modify = menu.addAction(QStringLiteral("修改这条为当前内容"));
  QAction* remove = menu.addAction(QStringLiteral("删除这条触发命令"));
  // The position is mapped from the viewport, since that is what it is relative to. exec() waits
  // for a choice and returns null when the menu is dismissed, so neither branch below runs then.
  QAction* chosen = menu.exec(m_list->viewport()->mapToGlobal(pos));
  if (chosen == modify) doModify();
  if (chosen == remove) doRemove();
}

// pushFlags() must come first, or the model would add a record with the class, command and check
// boxes of an earlier push. The new row appears through the table's change signal.
void TriggerDialog::doAdd() {
  pushFlags();
  m_model.add();
}

// Needs the same order as doAdd(), for the same reason.
void TriggerDialog::doModify() {
  pushFlags();
  m_model.modify();
}

// Works from the model's selection, so the form is not pushed first.
void TriggerDialog::doRemove() { m_model.remove(); }

}  // namespace velko
