#include "protocol/ui/qt_menu_presenter.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QWidget>

#include "platform/qt/qt_text.h"

namespace velko {

QtMenuPresenter::QtMenuPresenter(std::function<QWidget*(MenuOwner)> owners, Chosen onChosen)
    : m_owners(std::move(owners)), m_onChosen(std::move(onChosen)) {}

QtMenuPresenter::~QtMenuPresenter() { delete m_menu; }

bool QtMenuPresenter::popUp(const std::vector<std::string>& items, ScreenPoint at, MenuOwner owner) {
  // One menu at a time, as the server sends one: a new one replaces the last.
  delete m_menu;
  QWidget* parent = m_owners ? m_owners(owner) : nullptr;
  if (items.empty()) return true;  // a menu of nothing opens nothing
  m_menu = new QMenu(parent);
  m_menu->setAttribute(Qt::WA_DeleteOnClose);
  for (std::size_t i = 0; i < items.size(); ++i) {
    QAction* action = m_menu->addAction(toQString(items[i]));
    // A "&" in the server's text marks the item's key, as in every menu.
    action->setData(static_cast<int>(i));
  }
  QObject::connect(m_menu, &QMenu::triggered, m_menu, [this](QAction* action) {
    if (m_onChosen) m_onChosen(action->data().toInt());
  });
  m_menu->popup(QPoint(at.x, at.y));
  return true;
}

ScreenPoint QtMenuPresenter::pointerPosition() const {
  const QPoint pos = QCursor::pos();
  return ScreenPoint{pos.x(), pos.y()};
}

}  // namespace velko
