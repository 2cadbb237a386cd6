/*
 * Lends one cleared string per nesting depth; leases must end in reverse order, since leave() only
 * lowers the depth.
 */
#include "net/line_scratch.h"

namespace velko {

LineScratch::Lease::Lease(LineScratch& owner) : m_owner(owner), m_text(owner.enter()) {}

LineScratch::Lease::~Lease() { m_owner.leave(); }

std::string& LineScratch::enter() {
  if (m_depth == m_strings.size()) m_strings.emplace_back();
  std::string& text = m_strings[m_depth++];
  text.clear();
  return text;
}

}  // namespace velko
