#pragma once
// Reused strings for the lines of the receive road, one for each depth of
// nesting: a consumer may run a nested event loop that receives a read of
// its own while the outer line is still being offered, so the outer line's
// string must stay as it is. Once a string has grown to a line's size, the
// lines after it cost no allocation.

#include <cstddef>
#include <deque>
#include <string>

namespace velko {

class LineScratch {
 public:
  // The (empty) string of the next depth, the caller's until the lease ends.
  class Lease {
   public:
    explicit Lease(LineScratch& owner);
    ~Lease();
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    std::string& text() { return m_text; }

   private:
    LineScratch& m_owner;
    std::string& m_text;
  };

 private:
  std::string& enter();
  void leave() { --m_depth; }

  std::deque<std::string> m_strings;  // a deque keeps the outer strings in place as it grows
  std::size_t m_depth = 0;
};

}  // namespace velko
