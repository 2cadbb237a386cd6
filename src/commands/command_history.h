#pragma once
// The list of the command input box: the lines sent in this run, oldest
// first, at most 31 items. With "KeepLastline" 0 the list ends with one empty
// item that is selected after each line, so the box is cleared; with 1 the
// line just sent stays selected. Not saved between runs.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velko {

class CommandHistory {
 public:
  enum class RecallError { None, NotFound, NotInRange };
  struct Recall {
    std::string text;
    RecallError error = RecallError::None;
  };

  static constexpr std::size_t kMaxItems = 31;

  explicit CommandHistory(bool keepLastLine = true) : m_keepLastLine(keepLastLine) {}

  bool keepLastLine() const { return m_keepLastLine; }
  void setKeepLastLine(bool keep) { m_keepLastLine = keep; }

  const std::vector<std::string>& items() const { return m_items; }
  // The selected item; -1 for none.
  int selected() const { return m_selected; }

  // "!", "!n" or "!prefix" (text begins with "!").
  Recall recall(std::string_view text) const;
  // Enters a sent line (not empty) with the history rules.
  void add(const std::string& text);
  void selectLast();
  // An empty item at the end, selected (the settings dialog empties the box this way).
  void appendEmptyAndSelect();

 private:
  std::vector<std::string> m_items;
  int m_selected = -1;
  bool m_keepLastLine;
};

}  // namespace velko
