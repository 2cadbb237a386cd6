#pragma once
// Where the server's pop-up menus appear: the frame's adapter opens a
// pop-up of item texts at a screen point; choosing item i runs menu command
// 800 + i, which the frame hands to the server-menu command runner.

#include <string>
#include <vector>

namespace velko {

struct ScreenPoint {
  int x = 0;
  int y = 0;
};

// The window that owns an open server menu.
enum class MenuOwner { SidePanel, StatusPanel };

class MenuPresenter {
 public:
  virtual ~MenuPresenter() = default;
  // Opens the pop-up with these item texts (GBK) at `at`, left-aligned.
  // False when no pop-up could be made.
  virtual bool popUp(const std::vector<std::string>& items, ScreenPoint at, MenuOwner owner) = 0;
  // The pointer's position on the screen now.
  virtual ScreenPoint pointerPosition() const = 0;
};

}  // namespace velko
