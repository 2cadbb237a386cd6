#pragma once
// Showing another player's profile: the widget side opens the read-only
// "详细资料" window, modally, filled with the text.

#include <string>

namespace velko {

class ProfileViewer {
 public:
  virtual ~ProfileViewer() = default;
  virtual void showOtherProfile(const std::string& profileText) = 0;
};

}  // namespace velko
