#pragma once
// The status panel of the "Brenmar Comm" dock: the location list over the
// inventory list with a divider the player drags, showing a
// StatusPanelModel. It turns the mouse into the model's gestures: a double-
// click or a right-click on an entry, a press on a heading, an entry dragged
// from one list to the other.

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPoint>
#include <QWidget>
#include <array>
#include <memory>

#include "common/signal.h"

class QLabel;
class QSplitter;
class QTreeWidget;

namespace velko {

class StatusPanelModel;

struct StatusPanelLook {
  bool useDefaultColours = false;  // "bUseDefaultBk": the lists on dark blue
  QColor background;               // otherwise the program's background ("backcolor")
  QFont listFont;                  // the program's list font
};

class StatusPanel : public QWidget {
  Q_OBJECT
 public:
  StatusPanel(StatusPanelModel& model, const StatusPanelLook& look, QWidget* parent = nullptr);
  ~StatusPanel() override;

  // 0 the location list, 1 the inventory list.
  QTreeWidget* list(int which) const { return m_lists[static_cast<std::size_t>(which)]; }
  QSplitter* splitter() const { return m_splitter; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  int listOfViewport(QObject* watched) const;
  int listOfHeader(QObject* watched) const;
  bool viewportEvent(int which, QEvent* event);
  void refresh(int which);
  void refreshTitle();
  void startDrag(int which, int row, QPoint global);
  void finishDrag(QPoint global);

  StatusPanelModel& m_model;
  QSplitter* m_splitter = nullptr;
  std::array<QTreeWidget*, 2> m_lists{};
  std::array<std::array<QIcon, 7>, 2> m_pictures;
  bool m_sized = false;

  // A left press on an entry that may become a drag.
  int m_pressList = -1;
  int m_pressRow = -1;
  QPoint m_pressAt;
  bool m_dragging = false;
  std::unique_ptr<QLabel> m_dragImage;

  Connection m_listChanges;
  Connection m_titleChanges;
};

}  // namespace velko
