#pragma once
// The items of the server menu shown last, as the menu command reads them:
// the command of item i, after the menu's name and id were put into it.

#include <optional>
#include <string>

namespace velko {

class ServerMenuItems {
 public:
  virtual ~ServerMenuItems() = default;
  // Nothing when the menu has no item `index`.
  virtual std::optional<std::string> commandOf(int index) const = 0;
};

}  // namespace velko
