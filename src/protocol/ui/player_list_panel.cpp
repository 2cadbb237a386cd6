#include "protocol/ui/player_list_panel.h"

#include <QHBoxLayout>
#include <QHideEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QSignalBlocker>

#include "platform/qt/qt_text.h"
#include "platform/roles/command_input_control.h"

namespace velko {

namespace {

constexpr int kSelectorWidth = 80;
constexpr int kRowRole = Qt::UserRole;

}  // namespace

PlayerListPanel::PlayerListPanel(PlayerLists& model, CommandInputControl& input, QWidget* owner)
    : QWidget(owner, Qt::Tool), m_model(model), m_input(input) {
  setWindowTitle(QStringLiteral("[在线玩家列表]"));
  resize(360, 260);

  m_selector = new QListWidget;
  for (const std::string& label : PlayerLists::selectorLabels()) m_selector->addItem(toQString(label));
  m_selector->setCurrentRow(PlayerLists::selectorRow(m_model.selectedList()));
  m_selector->setFixedWidth(kSelectorWidth);
  m_selector->setSelectionMode(QAbstractItemView::SingleSelection);
  connect(m_selector, &QListWidget::currentRowChanged, this, &PlayerListPanel::selectorChosen);

  // The model gives the entries in their order (by GBK bytes, pinyin order
  // for the common characters); the view keeps it rather than sorting by Unicode.
  m_list = new QListWidget;
  m_list->setViewMode(QListView::ListMode);
  m_list->setFlow(QListView::TopToBottom);
  m_list->setWrapping(true);
  m_list->setResizeMode(QListView::Adjust);
  m_list->setSelectionMode(QAbstractItemView::SingleSelection);
  m_list->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(m_list, &QListWidget::itemDoubleClicked, this, &PlayerListPanel::entryDoubleClicked);
  connect(m_list, &QWidget::customContextMenuRequested, this, &PlayerListPanel::entryMenuRequested);

  // The selector keeps its width and the full height; the entries take the
  // rest, 2 pixels to its right.
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addWidget(m_selector);
  layout->addWidget(m_list, 1);

  // The lists take Esc and Enter for themselves otherwise.
  m_selector->installEventFilter(this);
  m_list->installEventFilter(this);

  m_viewWatch = m_model.viewChanged.connect([this] { refresh(); });
}

PlayerListPanel::~PlayerListPanel() = default;

void PlayerListPanel::showList(PlayerListKind kind) { m_model.ShowPlayerList(kind); }

void PlayerListPanel::refresh() {
  const PlayerListView& view = m_model.view();
  {
    const QSignalBlocker quiet(m_selector);
    m_selector->setCurrentRow(PlayerLists::selectorRow(view.kind));
  }
  m_list->setUpdatesEnabled(false);
  m_list->clear();
  for (std::size_t row = 0; row < view.entries.size(); ++row) {
    auto* item = new QListWidgetItem(toQString(view.entries[row].text));
    item->setData(kRowRole, static_cast<qulonglong>(row));
    m_list->addItem(item);
  }
  m_list->setUpdatesEnabled(true);
  setWindowTitle(toQString(view.title));
  // A refresh while the owner is minimised waits for the owner to come back.
  const bool ownerAway = parentWidget() != nullptr && parentWidget()->isMinimized();
  if (m_model.panelShown() && !isVisible() && !ownerAway) show();
}

void PlayerListPanel::selectorChosen(int row) {
  if (const auto kind = PlayerLists::kindOfSelectorRow(row)) {
    m_model.ShowPlayerList(*kind);
    return;
  }
  // "========" stands for no list: the shown list stays selected.
  const QSignalBlocker quiet(m_selector);
  m_selector->setCurrentRow(PlayerLists::selectorRow(m_model.selectedList()));
}

void PlayerListPanel::entryDoubleClicked(QListWidgetItem* item) {
  if (item != nullptr) m_model.activateEntry(item->data(kRowRole).toULongLong());
}

void PlayerListPanel::entryMenuRequested(const QPoint& at) {
  QListWidgetItem* item = m_list->itemAt(at);
  if (item == nullptr) return;
  const auto menu = m_model.menuForEntry(item->data(kRowRole).toULongLong());
  if (!menu) return;
  auto* popUp = new QMenu(toQString(menu->name), this);
  popUp->setAttribute(Qt::WA_DeleteOnClose);
  for (const PlayerMenuItem& entry : menu->items) {
    const PlayerMenuCommand command = entry.command;
    connect(popUp->addAction(toQString(entry.label)), &QAction::triggered, this,
            [this, command] { m_model.runMenuCommand(command); });
  }
  popUp->popup(m_list->viewport()->mapToGlobal(at));
}

bool PlayerListPanel::closesPanel(const QKeyEvent* event) const {
  const int key = event->key();
  return key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter;
}

void PlayerListPanel::closeToInput() {
  hide();
  m_input.focusInput();
}

bool PlayerListPanel::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && closesPanel(static_cast<QKeyEvent*>(event))) {
    closeToInput();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void PlayerListPanel::keyPressEvent(QKeyEvent* event) {
  if (closesPanel(event)) {
    closeToInput();
    return;
  }
  QWidget::keyPressEvent(event);
}

void PlayerListPanel::hideEvent(QHideEvent* event) {
  // A window manager hiding the panel with its minimised owner is not the
  // player closing it: the server's refreshes keep it up to date.
  if (!event->spontaneous()) m_model.panelHidden();
  QWidget::hideEvent(event);
}

}  // namespace velko
