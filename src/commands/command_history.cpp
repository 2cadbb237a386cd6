#include "commands/command_history.h"

#include <cstdio>

#include "common/gbk.h"

namespace velko {

namespace {

// The entry number of "!n", read as "%d" reads it; nullopt when no number follows.
std::optional<long long> recallNumber(std::string_view after) {
  std::string copy(after);
  long long n = 0;
  if (std::sscanf(copy.c_str(), "%lld", &n) != 1) return std::nullopt;
  return n;
}

}  // namespace

CommandHistory::Recall CommandHistory::recall(std::string_view text) const {
  std::string_view after = text.substr(1);
  const long long size = static_cast<long long>(m_items.size());
  const long long keep = m_keepLastLine ? 1 : 0;
  std::optional<long long> number;
  if (after.empty()) {
    number = keep + size - 2;
  } else {
    number = recallNumber(after);
  }
  if (number) {
    long long n = *number;
    // The trailing empty item of KeepLastline 0 is no entry either.
    if (n < 0 || n >= keep + size - 1 || n >= size) return {{}, RecallError::NotInRange};
    return {m_items[static_cast<std::size_t>(n)], RecallError::None};
  }
  for (auto it = m_items.rbegin(); it != m_items.rend(); ++it) {
    if (it->compare(0, after.size(), after) == 0) return {*it, RecallError::None};
  }
  return {{}, RecallError::NotFound};
}

void CommandHistory::add(const std::string& text) {
  if (text.empty()) return;
  for (auto it = m_items.begin(); it != m_items.end(); ++it) {
    if (gbktext::equalsNoCase(*it, text)) {
      m_items.erase(it);
      break;
    }
  }
  if (m_keepLastLine) {
    // An empty item left from a time with KeepLastline 0 would end up amid the entries.
    if (!m_items.empty() && m_items.back().empty()) m_items.pop_back();
  } else if (m_items.empty() || !m_items.back().empty()) {
    m_items.emplace_back();
  }
  while (m_items.size() > kMaxItems - 1) m_items.erase(m_items.begin());
  if (m_keepLastLine) {
    m_items.push_back(text);
    m_selected = static_cast<int>(m_items.size()) - 1;
  } else {
    m_items.insert(m_items.end() - 1, text);
    m_selected = static_cast<int>(m_items.size()) - 1;
  }
}

void CommandHistory::selectLast() { m_selected = static_cast<int>(m_items.size()) - 1; }

void CommandHistory::appendEmptyAndSelect() {
  if (m_items.size() >= kMaxItems) m_items.erase(m_items.begin());
  m_items.emplace_back();
  m_selected = static_cast<int>(m_items.size()) - 1;
}

}  // namespace velko
