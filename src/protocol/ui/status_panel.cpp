/*
 * Shows the model's two lists in two tree widgets and turns mouse input into calls on the model.
 * The model's signals lead to refresh and refreshTitle, which read its current state again. Event
 * filters on the viewports and headers catch the mouse: a left press on an entry is remembered, a
 * long enough move asks the model for a drag, and the release reports where it ended. Rows passed
 * to the model are positions in its entries, so the lists must keep the model's order.
 */
#include "protocol/ui/status_panel.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/qt/qt_text.h"
#include "protocol/status_panel_model.h"
#include "protocol/ui/status_pictures.h"

namespace velko {
namespace {

// A press this close to the top of a list is on its heading.
constexpr int kHeadingHeight = 12;
// The pointer holds the drag image at this point of it.
const QPoint kDragHotSpot(8, 8);

// Hot tracking: the entry under the pointer is drawn as if selected.
class HotTrackDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // The option is const, so a copy is changed. The mouse-over state relies on the hover attribute
  // and mouse tracking that makeList switches on.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem tracked(option);
    if (tracked.state & QStyle::State_MouseOver) tracked.state |= QStyle::State_Selected;
    QStyledItemDelegate::paint(painter, tracked, index);
  }
};

QTreeWidget* makeList(QWidget* parent, const StatusPanelLook& look, const QColor& text) {
  auto* list = new QTreeWidget(parent);
  list->setColumnCount(1);
  list->setRootIsDecorated(false);
  list->setUniformRowHeights(true);
  list->setIconSize(QSize(16, 16));
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setMouseTracking(true);
  list->viewport()->setAttribute(Qt::WA_Hover);
  list->setItemDelegate(new HotTrackDelegate(list));
  list->setFont(look.listFont);
  list->header()->setStretchLastSection(false);
  list->header()->setSectionsClickable(false);
  list->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  QPalette palette = list->palette();
  // The default colours win over look.background. If the colour is invalid, the palette's own base
  // colour stays.
  const QColor background = look.useDefaultColours ? QColor(20, 20, 80) : look.background;
  if (background.isValid()) palette.setColor(QPalette::Base, background);
  palette.setColor(QPalette::Text, text);
  list->setPalette(palette);
  return list;
}

}  // namespace

// The pictures and both lists must exist before the first refresh, which uses them. The model's
// signals report only later changes, so the titles and entries it already holds are fetched by
// hand at the end.
StatusPanel::StatusPanel(StatusPanelModel& model, const StatusPanelLook& look, QWidget* parent)
    : QWidget(parent), m_model(model) {
  setObjectName(QStringLiteral("StatusPanel"));
  for (int list = 0; list < 2; ++list)
    for (int image = 0; image < 7; ++image)
      m_pictures[static_cast<std::size_t>(list)][static_cast<std::size_t>(image)] =
          QIcon(statusPicture(list, image));

  m_splitter = new QSplitter(Qt::Vertical, this);
  m_splitter->setHandleWidth(3);
  m_splitter->setChildrenCollapsible(false);
  m_lists[0] = makeList(m_splitter, look, QColor(Qt::white));
  m_lists[1] = makeList(m_splitter, look, QColor(255, 255, 0));
  m_lists[1]->setHeaderLabel(toQString(m_model.inventoryTitle()));
  m_splitter->addWidget(m_lists[0]);
  m_splitter->addWidget(m_lists[1]);
  // The location list keeps its height when the panel grows or shrinks.
  m_splitter->setStretchFactor(0, 0);
  m_splitter->setStretchFactor(1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_splitter);

  // A scroll area receives its mouse events on the viewport, not on the tree itself, so the filter
  // has to sit there. The header is a separate widget and needs its own.
  for (QTreeWidget* list : m_lists) {
    list->viewport()->installEventFilter(this);
    list->header()->installEventFilter(this);
  }
  m_listChanges = m_model.onListChanged().connect([this](int which) { refresh(which); });
  m_titleChanges = m_model.onTitleChanged().connect([this] { refreshTitle(); });
  refreshTitle();
  refresh(LocationListId);
  refresh(InventoryListId);
}

StatusPanel::~StatusPanel() = default;

// The column is sized at the first show, when the panel has its laid-out width. Later shows leave
// it alone, so a width set by the player survives hiding the panel.
void StatusPanel::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!m_sized) {
    // Wider than the panel, so that long names are not cut at its edge.
    for (QTreeWidget* list : m_lists) list->setColumnWidth(0, width() + 150);
    m_sized = true;
  }
}

void StatusPanel::refresh(int which) {
  // The id is also the index into m_lists and m_pictures, so any other value must stop here.
  if (which != LocationListId && which != InventoryListId) return;
  QTreeWidget* list = m_lists[static_cast<std::size_t>(which)];
  const auto& pictures = m_pictures[static_cast<std::size_t>(which)];
  // One repaint for the whole list message.
  list->setUpdatesEnabled(false);
  list->clear();
  QList<QTreeWidgetItem*> items;
  for (const StatusEntry& entry : m_model.entries(which)) {
    auto* item = new QTreeWidgetItem(QStringList{toQString(entry.text)});
    // Out-of-range image numbers take the nearest picture: -1 becomes 0 and 9 becomes 6.
    item->setIcon(0, pictures[static_cast<std::size_t>(std::clamp(entry.image, 0, 6))]);
    items.append(item);
  }
  list->addTopLevelItems(items);
  list->setUpdatesEnabled(true);
  m_pressRow = -1;  // rows have moved under a pending press
}

void StatusPanel::refreshTitle() { m_lists[0]->setHeaderLabel(toQString(m_model.locationTitle())); }

int StatusPanel::listOfViewport(QObject* watched) const {
  for (int i = 0; i < 2; ++i)
    if (watched == m_lists[static_cast<std::size_t>(i)]->viewport()) return i;
  return -1;
}

int StatusPanel::listOfHeader(QObject* watched) const {
  for (int i = 0; i < 2; ++i)
    if (watched == m_lists[static_cast<std::size_t>(i)]->header()) return i;
  return -1;
}

// Heading presses are reported but not consumed, so the header still handles them. The position is
// converted to the list's coordinates before the test: y = 11 counts as the heading, y = 12 does
// not.
bool StatusPanel::eventFilter(QObject* watched, QEvent* event) {
  if (int which = listOfViewport(watched); which >= 0) return viewportEvent(which, event);
  if (int which = listOfHeader(watched); which >= 0 && event->type() == QEvent::MouseButtonPress) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    QTreeWidget* list = m_lists[static_cast<std::size_t>(which)];
    const QPoint inList = list->header()->mapTo(list, mouse->position().toPoint());
    if (mouse->button() == Qt::LeftButton && inList.y() < kHeadingHeight) m_model.headingClicked(which);
  }
  return QWidget::eventFilter(watched, event);
}

// Returning true keeps the event from the tree. That happens only for moves and the left release
// of a running drag; otherwise the tree still does its own selection and hover handling.
bool StatusPanel::viewportEvent(int which, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseMove &&
      type != QEvent::MouseButtonDblClick)
    return false;
  auto* mouse = static_cast<QMouseEvent*>(event);
  QTreeWidget* list = m_lists[static_cast<std::size_t>(which)];
  const QPoint at = mouse->position().toPoint();
  const QPoint global = list->viewport()->mapToGlobal(at);
  QTreeWidgetItem* item = list->itemAt(at);
  const int row = item ? list->indexOfTopLevelItem(item) : -1;

  switch (type) {
    case QEvent::MouseButtonPress:
      if (mouse->button() == Qt::LeftButton) {
        // A press on empty space clears the remembered entry, so a move from there cannot start a
        // drag.
        m_pressList = row >= 0 ? which : -1;
        m_pressRow = row;
        m_pressAt = at;
      }
      return false;
    case QEvent::MouseMove:
      // Qt keeps sending moves to the viewport where the button went down, even outside it, so the
      // image is placed by global position.
      if (m_dragging) {
        if (m_dragImage) m_dragImage->move(global - kDragHotSpot);
        return true;
      }
      // The threshold keeps a slightly shaky click from becoming a drag. With a start distance of
      // 10, a move of 6 across and 5 down (11) is enough.
      if ((mouse->buttons() & Qt::LeftButton) && m_pressList == which && m_pressRow >= 0 &&
          (at - m_pressAt).manhattanLength() >= QApplication::startDragDistance()) {
        // If the model refuses, m_dragging stays false and the press stays remembered, so the next
        // move asks again.
        startDrag(which, m_pressRow, global);
        return m_dragging;
      }
      return false;
    case QEvent::MouseButtonRelease:
      if (mouse->button() == Qt::LeftButton) {
        m_pressList = -1;
        m_pressRow = -1;
        if (m_dragging) {
          finishDrag(global);
          return true;
        }
      } else if (mouse->button() == Qt::RightButton && row >= 0) {
        // The right click counts on release and uses the row under the pointer then. The model
        // gets screen coordinates.
        m_model.rightClick(which, row, ScreenPoint{global.x(), global.y()});
      }
      return false;
    case QEvent::MouseButtonDblClick:
      if (mouse->button() == Qt::LeftButton && row >= 0) m_model.doubleClick(which, row);
      return false;
    default:
      return false;
  }
}

// The model is asked only if the row still has an item, and a refusal leaves the panel's state
// untouched.
void StatusPanel::startDrag(int which, int row, QPoint global) {
  QTreeWidget* list = m_lists[static_cast<std::size_t>(which)];
  QTreeWidgetItem* item = list->topLevelItem(row);
  if (!item || !m_model.beginDrag(which, row)) return;
  m_dragging = true;
  // The entry's picture and text follow the pointer until the drop.
  const QFontMetrics metrics(list->font());
  const QString text = item->text(0);
  // The icon takes the first 16 pixels, the text's background starts at 18 and the text at 20. A
  // text 40 pixels wide gives an image 60 wide.
  QPixmap image(20 + metrics.horizontalAdvance(text), std::max(16, metrics.height()));
  image.fill(Qt::transparent);
  {
    // The inner block ends the painter before the pixmap is handed to the label.
    QPainter p(&image);
    p.setOpacity(0.7);
    p.drawPixmap(0, (image.height() - 16) / 2, item->icon(0).pixmap(16, 16));
    p.setFont(list->font());
    p.setPen(list->palette().color(QPalette::Text));
    p.fillRect(QRect(18, 0, image.width() - 18, image.height()), list->palette().color(QPalette::Base));
    p.drawText(QRect(20, 0, image.width() - 20, image.height()), Qt::AlignVCenter | Qt::AlignLeft, text);
  }
  // A window of its own, so it can leave the panel's bounds. It lets the mouse through and does
  // not take the activation from the main window.
  m_dragImage = std::make_unique<QLabel>(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
  m_dragImage->setAttribute(Qt::WA_TransparentForMouseEvents);
  m_dragImage->setAttribute(Qt::WA_ShowWithoutActivating);
  m_dragImage->setPixmap(image);
  m_dragImage->adjustSize();
  m_dragImage->move(global - kDragHotSpot);
  m_dragImage->show();
}

// The drag state is cleared before the model hears of the drop, so a refresh it triggers finds no
// drag running. The model is told even when the pointer is over neither list; the target then
// keeps its default values.
void StatusPanel::finishDrag(QPoint global) {
  m_dragging = false;
  m_dragImage.reset();
  DropTarget target;
  for (int i = 0; i < 2; ++i) {
    QTreeWidget* list = m_lists[static_cast<std::size_t>(i)];
    if (!list->isVisible() || !list->rect().contains(list->mapFromGlobal(global))) continue;
    target.list = i;
    target.place = DropPlace::ListArea;
    // The list also includes its header and frame. A point there, or below the last entry, stays a
    // ListArea drop; only a point on an item becomes an Entry with a row.
    const QPoint inViewport = list->viewport()->mapFromGlobal(global);
    if (list->viewport()->rect().contains(inViewport)) {
      if (QTreeWidgetItem* item = list->itemAt(inViewport)) {
        target.place = DropPlace::Entry;
        target.row = list->indexOfTopLevelItem(item);
      }
    }
    break;
  }
  m_model.drop(target);
}

}  // namespace velko
