#pragma once
// A list the server fills with "lbadd", "lbrem" and "lbcle": the people and
// things at the player's location, the belongings, the online players. The
// dispatcher hands each list message to the reader registered for its digit.

#include <string>
#include <vector>

namespace velko {

// One item of a list message: the name as the server sent it (ANSI removed)
// and the five-digit number after it (an icon or kind number).
struct ListEntry {
  std::string name;
  int number = 0;
};

class ListReader {
 public:
  virtual ~ListReader() = default;
  // The items of one "lbadd", in the order they came.
  virtual void addEntries(const std::vector<ListEntry>& entries) = 0;
  // "lbrem": the first entry with this name, letter case disregarded; none, nothing.
  virtual void removeEntry(const std::string& name) = 0;
  // "lbcle": every entry.
  virtual void clearEntries() = 0;
};

}  // namespace velko
