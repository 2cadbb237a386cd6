#pragma once
// The command input box as the interpreter sees it: an editable drop-down
// whose list is the history. The Qt widget implements it; tests record.

#include <string>

namespace velko {

class CommandHistory;

class CommandInput {
 public:
  virtual ~CommandInput() = default;

  virtual std::string text() const = 0;
  virtual void setText(const std::string& text) = 0;
  // Shows the history's items and its selected item (its text selected in the box).
  virtual void showHistory(const CommandHistory& history) = 0;
  virtual void focus() = 0;
  virtual bool frameMinimised() const = 0;

  virtual void selectAll() = 0;
  // Removes any selection (the text stays) and pastes the clipboard at the caret.
  virtual void pasteAtCaret() = 0;
  virtual void selectAllAndCopy() = 0;
  virtual void copy() = 0;
  virtual void cut() = 0;
  virtual void paste() = 0;
};

}  // namespace velko
