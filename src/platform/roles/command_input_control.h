#pragma once
// What other windows do to the command input box. Each of these gives the
// box the keyboard focus (unless the frame is minimised).

#include <string>

namespace velko {

class CommandInputControl {
 public:
  virtual ~CommandInputControl() = default;
  // Hands the keyboard back to the box with its text selected, so the next
  // key the player types replaces it.
  virtual void focusInput() = 0;
  // Adds text at the end of the box's text.
  virtual void append(const std::string& text) = 0;
  // Puts text in the box in place of its text.
  virtual void replace(const std::string& text) = 0;
  // Pastes the clipboard at the caret, over the selection.
  virtual void pasteAtCaret() = 0;
};

}  // namespace velko
