/*
 * Stands in for the input box by carrying out each request at once on plain members, so a test can
 * set text, clipboard or the minimised state, drive the interpreter, and read the result back.
 */
#pragma once
// A command input box that keeps its text and list and counts what was asked of it.

#include <string>
#include <vector>

#include "commands/command_history.h"
#include "commands/command_input.h"

namespace velko::test {

class FakeCommandInput : public CommandInput {
 public:
  std::string text() const override { return m_text; }
  void setText(const std::string& text) override { m_text = text; }
  void showHistory(const CommandHistory& history) override {
    list = history.items();
    selected = history.selected();
    // A selection of -1 empties the box; without this check it would index outside the list.
    m_text = selected >= 0 ? list[static_cast<std::size_t>(selected)] : std::string();
    textSelected = true;
  }
  void focus() override { ++focusCount; }
  bool frameMinimised() const override { return minimised; }
  void selectAll() override { textSelected = true; }
  void pasteAtCaret() override {
    // Clearing the flag lets a test tell this paste from paste(), which leaves it alone.
    textSelected = false;
    m_text += clipboard;
  }
  void selectAllAndCopy() override {
    textSelected = true;
    clipboard = m_text;
  }
  void copy() override { clipboard = m_text; }
  void cut() override {
    clipboard = m_text;
    m_text.clear();
  }
  void paste() override { m_text += clipboard; }

  std::vector<std::string> list;
  int selected = -1;
  bool textSelected = false;
  int focusCount = 0;
  bool minimised = false;
  std::string clipboard;

 private:
  std::string m_text;
};

}  // namespace velko::test
