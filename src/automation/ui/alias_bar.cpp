/*
 * Shows the alias table as a two-column list and turns clicks and menu choices into calls on the
 * model or into a modal alias dialog. Edits are not written to the list directly: the table's
 * change signal calls refresh(), which rebuilds the rows in table order. An item's position is
 * therefore its row in the table, and the handlers pass on that number. After running an alias the
 * keyboard focus goes back to the command box.
 */
#include "automation/ui/alias_bar.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QTreeWidget>

#include "automation/alias_bar_model.h"
#include "automation/alias_table.h"
#include "automation/ui/alias_dialog.h"
#include "platform/qt/qt_text.h"
#include "platform/roles/command_input_control.h"

namespace velko {

AliasBar::AliasBar(AliasBarModel& model, CommandInputControl& commandInput, UserInterface& ui, const AliasBarLook& look,
                   Scheduler* dialogScheduler, QWidget* parent)
    : QDockWidget(QStringLiteral("Brenmar Short"), parent),
      m_model(model),
      m_table(model.table()),
      m_commandInput(commandInput),
      m_ui(ui),
      m_dialogScheduler(dialogScheduler) {
  setObjectName(QStringLiteral("Brenmar Short"));
  m_list = new QTreeWidget(this);
  m_list->setColumnCount(2);
  m_list->setHeaderLabels({QStringLiteral("别名"), QStringLiteral("命令串")});
  m_list->setRootIsDecorated(false);
  m_list->setColumnWidth(1, 100);
  m_list->setContextMenuPolicy(Qt::CustomContextMenu);
  m_list->setFont(look.listFont);
  m_list->setFrameShape(QFrame::NoFrame);
  QPalette palette = m_list->palette();
  // The default colours win over a given background; with neither, the style's palette stays as it
  // is.
  if (look.useDefaultColours) {
    palette.setColor(QPalette::Base, QColor(20, 20, 80));
    palette.setColor(QPalette::Text, QColor(255, 255, 192));
  } else if (look.listBackground.isValid()) {
    // The names take the program's text colour with its background; the
    // style's own text colour could be the background's (black on black).
    QColor text = look.listText;
    // A missing text colour, or one equal to the background, is replaced by contrast: lightness 0
    // to 127 gets white, 128 to 255 black.
    if (!text.isValid() || text == look.listBackground)
      text = look.listBackground.lightness() < 128 ? QColor(Qt::white) : QColor(Qt::black);
    palette.setColor(QPalette::Base, look.listBackground);
    palette.setColor(QPalette::Text, text);
  }
  m_list->setPalette(palette);
  m_list->installEventFilter(this);
  setWidget(m_list);

  connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
    int row = m_list->indexOfTopLevelItem(item);
    // The index is -1 for an item not in the list, which the cast would turn into a huge row. The
    // item is not touched after runRow(), since a change of the table would delete it.
    if (row >= 0) m_model.runRow(static_cast<std::size_t>(row));
    // The keys go back to the command box: left in the list, typed text
    // would be lost and Enter would send the box's old line again.
    m_commandInput.focusInput();
  });
  connect(m_list, &QTreeWidget::customContextMenuRequested, this, &AliasBar::showMenu);
  m_changes = m_table.onChanged().connect([this] { refresh(); });
  refresh();
}

AliasBar::~AliasBar() = default;

void AliasBar::refresh() {
  // clear() deletes the items, so no item pointer may be kept across a refresh. The new ones are
  // owned by the list, which their constructor adds them to.
  m_list->clear();
  for (const AliasEntry& e : m_table.entries()) {
    new QTreeWidgetItem(m_list, {toQString(e.name), toQString(e.command)});
  }
}

void AliasBar::showEvent(QShowEvent* event) {
  QDockWidget::showEvent(event);
  // Done at the first show only, when the bar has its width; later shows leave the column as the
  // user dragged it.
  if (!m_sized) {
    // The name column starts as wide as the bar.
    m_list->setColumnWidth(0, std::max(40, width()));
    m_sized = true;
  }
}

void AliasBar::closeEvent(QCloseEvent* event) {
  QDockWidget::closeEvent(event);
  // Sent only once the close is accepted. Hiding the bar by setVisible(false) brings no close
  // event, so it does not come through here.
  if (event->isAccepted()) emit closedByUser();
}

bool AliasBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_list && event->type() == QEvent::KeyPress) {
    int key = static_cast<QKeyEvent*>(event)->key();
    // Returning true ends the event, so these keys reach neither the list nor its parents; other
    // keys go on as usual.
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) return true;
  }
  return QDockWidget::eventFilter(watched, event);
}

void AliasBar::addAlias() {
  // The dialog lives on the stack, as run() returns only when it has closed.
  AliasDialog dialog(m_table, m_commandInput, m_ui, m_dialogScheduler, this);
  dialog.run(AliasDialogMode::Add);
}

void AliasBar::modifyAlias(std::optional<std::size_t> row) {
  // The model is asked first, so a row it refuses, or no row, opens no dialog.
  if (!m_model.checkModify(row)) return;
  AliasDialog dialog(m_table, m_commandInput, m_ui, m_dialogScheduler, this);
  dialog.run(AliasDialogMode::Modify, row);
}

void AliasBar::deleteAlias(std::optional<std::size_t> row) {
  if (!m_model.checkDelete(row)) return;
  AliasDialog dialog(m_table, m_commandInput, m_ui, m_dialogScheduler, this);
  dialog.run(AliasDialogMode::Delete, row);
}

void AliasBar::showMenu(const QPoint& pos) {
  QTreeWidgetItem* item = m_list->itemAt(pos);
  QMenu menu(this);
  if (item) {
    // Row and name are taken before the menu opens, and only they are used afterwards. The name
    // falls back to empty if the table has no such row.
    const std::size_t row = static_cast<std::size_t>(m_list->indexOfTopLevelItem(item));
    const std::optional<AliasEntry> entry = m_table.entry(row);
    const std::string name = entry ? entry->name : std::string();
    QAction* run = menu.addAction(toQString(AliasBarModel::RunText(name)));
    QAction* modify = menu.addAction(toQString(AliasBarModel::ModifyText(name)));
    QAction* remove = menu.addAction(toQString(AliasBarModel::DeleteText(name)));
    // A menu dismissed without a choice returns null, which equals none of the actions, so nothing
    // runs.
    QAction* chosen = menu.exec(m_list->viewport()->mapToGlobal(pos));
    if (chosen == run) {
      m_model.runRow(row);
      m_commandInput.focusInput();
    }
    if (chosen == modify) modifyAlias(row);
    if (chosen == remove) deleteAlias(row);
    return;
  }
  // Below the last row there is no item, so the menu offers what concerns the whole list.
  QAction* add = menu.addAction(QStringLiteral("增加一条命令"));
  QAction* clear = menu.addAction(QStringLiteral("清空命令列表"));
  QAction* chosen = menu.exec(m_list->viewport()->mapToGlobal(pos));
  if (chosen == add) addAlias();
  if (chosen == clear) m_model.clear();
}

}  // namespace velko
