#pragma once
// The HP pane fed from the game's own score lines: a line of 80 bytes or more
// that shows "【 精 气 】  520/  520" and the like gives the values after its
// labels. The pane text is six slots of 10 bytes, a 4-byte name and a 6-byte
// value each; a line overwrites only the slots it carries, so the others keep
// what an earlier line said.

#include <string>
#include <string_view>

namespace velko {

class StatusPane;

class HpLineParser {
 public:
  explicit HpLineParser(StatusPane& pane);

  // Every received line comes through here; most are ignored.
  void ParseHpLine(std::string_view line);
  // 60 bytes: "精气      精力      气血      内力      食物      饮水      " at first.
  const std::string& hpText() const { return m_hpText; }

 private:
  StatusPane& m_pane;
  std::string m_hpText;
  std::string m_plain;  // the line without colours, kept to spare an allocation per line
};

}  // namespace velko
