#pragma once
// The server's pop-up menus as QMenus: the item texts at a screen point,
// left-aligned; choosing item i reports i. The keyboard works in it as in
// any menu (arrows and Enter).

#include <QMenu>
#include <QPointer>
#include <functional>
#include <string>
#include <vector>

#include "protocol/menu_presenter.h"


class QWidget;

namespace velko {

class QtMenuPresenter : public MenuPresenter {
 public:
  using Chosen = std::function<void(int index)>;

  // `owners(owner)` is the window that owns a menu (the side-window panel or
  // the status panel); `onChosen` runs the chosen item (the frame's menu
  // command 800 + index).
  QtMenuPresenter(std::function<QWidget*(MenuOwner)> owners, Chosen onChosen);
  ~QtMenuPresenter() override;

  bool popUp(const std::vector<std::string>& items, ScreenPoint at, MenuOwner owner) override;
  ScreenPoint pointerPosition() const override;

  // The menu open now, or the last one while it closes; for tests.
  QMenu* menu() const { return m_menu; }

 private:
  std::function<QWidget*(MenuOwner)> m_owners;
  Chosen m_onChosen;
  QPointer<QMenu> m_menu;
};

}  // namespace velko
