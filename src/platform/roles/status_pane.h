#pragma once
// The HP pane of the status bar.

#include <string>

namespace velko {

class StatusPane {
 public:
  virtual ~StatusPane() = default;
  virtual void SetStatusPaneText(const std::string& text) = 0;
};

}  // namespace velko
