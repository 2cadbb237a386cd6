// The status panel shows its model and hands the mouse to it.
#include "protocol/ui/status_panel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QTreeWidget>

#include "common/text_codec.h"
#include "platform/qt/qt_text.h"
#include "protocol/status_panel_fakes.h"
#include "protocol/status_panel_model.h"
#include "sites/site_record.h"

namespace velko {
namespace {

using Log = std::vector<std::string>;

// Shows a real panel over its model and checks both directions. Entries fed to the model's two
// readers must appear in the lists, and mouse events sent to the lists must come out as commands,
// focus requests or menu positions in frame.log. The frame plays several of the model's partners
// at once, so their calls land in one log in the order they were made. Positions are taken from
// the laid-out rows, so entries have to be added before a point on them is computed.
void mouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
  QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, held, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

// Qt reports the held buttons as they are after the event: the button itself on a press, none on
// its release.
void click(QWidget* widget, QPoint at, Qt::MouseButton button) {
  mouse(widget, QEvent::MouseButtonPress, at, button, button);
  mouse(widget, QEvent::MouseButtonRelease, at, button, Qt::NoButton);
}

QStringList rows(QTreeWidget* list) {
  QStringList out;
  for (int i = 0; i < list->topLevelItemCount(); ++i) out << list->topLevelItem(i)->text(0);
  return out;
}

class StatusPanelTest : public ::testing::Test {
 protected:
  StatusPanelTest() {
    panel.resize(200, 400);
    panel.show();
    // Runs the layout, without which the rows and headings would have no final positions to click
    // on.
    QApplication::processEvents();
  }

  QWidget* viewport(int list) { return panel.list(list)->viewport(); }
  QPoint rowCentre(int list, int row) {
    // In viewport coordinates, so events at this point go to viewport(list). The row must exist,
    // as its item is looked up here.
    return panel.list(list)->visualItemRect(panel.list(list)->topLevelItem(row)).center();
  }

  test::StatusPanelFrame frame;
  SiteRecord site;
  // The model takes references to the frame and the site, and the panel below takes the model, so
  // this order of members is needed.
  StatusPanelModel model{frame, frame, site, frame, frame, frame, [] { return 0; }};
  StatusPanel panel{model, StatusPanelLook{true, QColor(), QFont()}};
};

TEST_F(StatusPanelTest, AListMessageShowsInOrderInOneInsertion) {
  int insertions = 0;
  // Counts the signal and not the rows: a batch of three put in together gives 1, while row by row
  // it would give 3.
  QObject::connect(panel.list(InventoryListId)->model(), &QAbstractItemModel::rowsInserted, [&] { ++insertions; });
  model.inventoryReader().addEntries({{gbk(u8"长剑(sword)"), 2}, {gbk(u8"布衣(cloth)"), 2}, {"gold", 2}});
  model.locationReader().addEntries({{gbk(u8"张三(zhang)"), 2}, {"dog", 906}});
  EXPECT_EQ(rows(panel.list(InventoryListId)), (QStringList{"gold", QStringLiteral("布衣(cloth)"), QStringLiteral("长剑(sword)")}));
  EXPECT_EQ(rows(panel.list(LocationListId)), (QStringList{QStringLiteral("张三(zhang)"), "dog"}));
  EXPECT_EQ(insertions, 1);

  // The entry is "dog", so a removal ignores upper and lower case.
  model.locationReader().removeEntry("DOG");
  EXPECT_EQ(rows(panel.list(LocationListId)), (QStringList{QStringLiteral("张三(zhang)")}));
  // The heading before any location title is known; SetLocationTitle replaces it below.
  EXPECT_EQ(panel.list(LocationListId)->headerItem()->text(0), QStringLiteral("地点名称"));
  EXPECT_EQ(panel.list(InventoryListId)->headerItem()->text(0), QStringLiteral("行囊物品"));
  model.SetLocationTitle(gbk(u8"扬州城"));
  EXPECT_EQ(panel.list(LocationListId)->headerItem()->text(0), QStringLiteral("扬州城"));
  EXPECT_EQ(panel.list(LocationListId)->palette().color(QPalette::Base), QColor(20, 20, 80));
  EXPECT_EQ(panel.list(InventoryListId)->palette().color(QPalette::Text), QColor(255, 255, 0));
}

TEST_F(StatusPanelTest, ClicksOnEntriesAndHeadingsReachTheModel) {
  model.locationReader().addEntries({{gbk(u8"张三(Zhang)"), 2}});
  model.inventoryReader().addEntries({{"Sword(sword)", 2}});
  const QPoint on = rowCentre(LocationListId, 0);

  click(viewport(LocationListId), on, Qt::RightButton);
  const QPoint screen = viewport(LocationListId)->mapToGlobal(on);
  // The command uses the ID in lower case, zhang from "Zhang". The point is in screen coordinates,
  // where a menu can open whatever widget was clicked.
  EXPECT_EQ(frame.log, (Log{"actionavailable zhang,0",
                            "point:" + std::to_string(screen.x()) + "," + std::to_string(screen.y())}));

  frame.log.clear();
  click(viewport(LocationListId), on, Qt::LeftButton);
  // The click before already gave the look. The double-click event adds the append, and the
  // release after it must not give a second look.
  mouse(viewport(LocationListId), QEvent::MouseButtonDblClick, on, Qt::LeftButton, Qt::LeftButton);
  mouse(viewport(LocationListId), QEvent::MouseButtonRelease, on, Qt::LeftButton, Qt::NoButton);
  // Below the entries nothing is hit.
  click(viewport(LocationListId), QPoint(on.x(), viewport(LocationListId)->height() - 2), Qt::RightButton);
  // The right click near the bottom edge, under the single row, leaves no entry in the log.
  EXPECT_EQ(frame.log, (Log{"look zhang", "append:zhang"}));

  frame.log.clear();
  for (int list : {InventoryListId, LocationListId}) {
    QHeaderView* header = panel.list(list)->header();
    click(header, QPoint(10, 5), Qt::LeftButton);
    // Pixel 13 is outside the top 12, which are 0 to 11. A heading too low to have such a pixel
    // skips this click, so the expected log is the same either way: one command per heading.
    if (header->height() > 14) click(header, QPoint(10, 13), Qt::LeftButton);  // below the top 12 pixels
  }
  EXPECT_EQ(frame.log, (Log{"i", "look"}));
}

TEST_F(StatusPanelTest, DraggingAnEntryToTheOtherListDropsGivesOrGets) {
  model.locationReader().addEntries({{gbk(u8"张三(Zhang)"), 2}});
  model.inventoryReader().addEntries({{"Sword(sword)", 2}});
  // The pressed viewport keeps the mouse while the button is down, so every
  // move and the release go to it, wherever the pointer is.
  auto drag = [&](int from, QPoint toGlobal) {
    QWidget* source = viewport(from);
    const QPoint start = rowCentre(from, 0);
    mouse(source, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    // On a move no button changes, so the button is NoButton while the left one stays held. The
    // first two moves stay near the pressed row, so the drag starts over its own entry before the
    // pointer goes to the target.
    mouse(source, QEvent::MouseMove, start + QPoint(0, 3), Qt::NoButton, Qt::LeftButton);
    mouse(source, QEvent::MouseMove, start + QPoint(20, 3), Qt::NoButton, Qt::LeftButton);
    // The target is turned into the source's coordinates, so it may lie outside the source's own
    // area.
    const QPoint end = source->mapFromGlobal(toGlobal);
    mouse(source, QEvent::MouseMove, end, Qt::NoButton, Qt::LeftButton);
    mouse(source, QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton);
  };
  QWidget* location = viewport(LocationListId);
  // Four targets in turn: a player's row, the empty space under the location's entries, a point 50
  // pixels beyond the panel's right edge, and, dragged from the location, the inventory.
  drag(InventoryListId, location->mapToGlobal(rowCentre(LocationListId, 0)));
  drag(InventoryListId, location->mapToGlobal(QPoint(10, location->height() - 2)));
  drag(InventoryListId, panel.mapToGlobal(QPoint(panel.width() + 50, 10)));
  drag(LocationListId, viewport(InventoryListId)->mapToGlobal(QPoint(10, 30)));
  // The drags give 2, 2, 1 and 2 entries: a command and the focus, or the focus alone where the
  // entry was let go outside the panel. The item's ID is in lower case, while the receiver keeps
  // the "Zhang" of the list.
  EXPECT_EQ(frame.log, (Log{"give sword to Zhang", "focus", "drop sword", "focus", "focus", "get zhang", "focus"}));
  // The last release ends the drag in the model too; otherwise later moves would still count as
  // dragging.
  EXPECT_FALSE(model.dragging());
}

}  // namespace
}  // namespace velko
