/*
 * Keeps the aliases in order behind a mutex, each both as its stored line and as a split name and
 * command. A change is made under the lock, marks the name index stale, and notifies listeners
 * once the lock is released. The index is rebuilt by the next case-insensitive lookup, so a run of
 * changes costs one rebuild. The exact lookup scans the stored lines instead. Readers get copies,
 * which stay valid when the table changes later.
 */
#include "automation/alias_table.h"

#include "common/gbk.h"
#include "common/text_codec.h"
#include "platform/roles/command_queue.h"
#include "platform/user_interface.h"

namespace velko {

namespace {

// The form in which names compare without regard to ASCII letter case:
// letters that are characters of their own folded, double-byte characters
// kept whole (a second byte that looks like a letter stays as it is). Two
// names are the same alias exactly when their forms are equal: folding keeps
// every byte's place in a pair, so both split into the same characters.
void foldName(std::string_view name, std::string& out) {
  out.assign(name);
  for (std::size_t i = 0; i < out.size();) {
    const std::size_t n = gbktext::charLength(out, i);
    if (n == 1 && out[i] >= 'A' && out[i] <= 'Z') out[i] = static_cast<char>(out[i] + 32);
    i += n;
  }
}

}  // namespace

std::string AliasFormatMessage(std::string_view line) {
  std::string text(line);
  text += gbk(u8"\r\n命令格式不对应该为：\r\n  命令名");
  text += AliasTable::Separator();
  text += gbk(u8"序列  \r\n例如:吃烤鸭");
  text += AliasTable::Separator();
  text += "eat kaoyao";
  return text;
}

AliasTable::AliasTable(UserInterface& ui) : m_ui(ui) {}

// Called with the lock released, so a listener may read the table from inside the notification.
void AliasTable::changed() {
  m_onChanged.notify();
}

// Compares names byte for byte, in row order. The line is cut at its first separator, so
// "a_~!b_~!c" is the name "a" with the command "b_~!c".
std::optional<std::string> AliasTable::LookupAlias(std::string_view name) const {
  std::lock_guard lock(m_mutex);
  for (const Item& item : m_items) {
    std::string_view line = item.line;
    std::size_t sep = line.find(Separator());
    if (sep == std::string_view::npos) continue;
    if (line.substr(0, sep) != name) continue;
    std::string_view command = line.substr(sep + Separator().size());
    // The first row of that name decides: with an empty command the search ends here, even if a
    // later row of the same name has one.
    if (command.empty()) return std::nullopt;
    return std::string(command);
  }
  return std::nullopt;
}

// The caller must hold the lock. It fills the index from a const lookup, and the positions stored
// are good only until the rows next change.
void AliasTable::indexNames() const {
  m_byName.clear();
  std::string key;
  for (std::size_t i = 0; i < m_items.size(); ++i) {
    foldName(m_items[i].row.name, key);
    // emplace leaves an existing key alone: with "Go" in row 0 and "GO" in row 1, "go" stays at 0.
    m_byName.emplace(key, i);  // the first row of a name answers
  }
  m_indexed = true;
}

std::optional<std::string> AliasTable::FindAliasCommand(std::string_view name) const {
  std::lock_guard lock(m_mutex);
  if (m_items.empty()) return std::nullopt;
  if (!m_indexed) indexNames();
  // The probe is a member reused between lookups to spare an allocation; the lock held here is
  // what keeps two threads from sharing it.
  foldName(name, m_probe);
  const auto found = m_byName.find(m_probe);
  if (found == m_byName.end()) return std::nullopt;
  const std::string& command = m_items[found->second].row.command;
  if (command.empty()) return std::nullopt;
  return command;
}

bool AliasTable::AddAliasEntry(std::string_view line) {
  std::size_t sep = line.find(Separator());
  if (sep == std::string_view::npos) {
    m_ui.messageBox(AliasFormatMessage(line), "Velko", MessageButtons::Ok, MessageIcon::Warning);
    return false;
  }
  {
    std::lock_guard lock(m_mutex);
    m_items.push_back(Item{AliasEntry{std::string(line.substr(0, sep)), std::string(line.substr(sep + Separator().size()))},
                           std::string(line)});
    m_indexed = false;  // in the same hold of the lock: no lookup sees rows the index does not
    touched();
  }
  changed();
  return true;
}

// Builds the stored form and leaves the splitting, locking and notifying to AddAliasEntry. The
// separator is put in here, so the format warning cannot come up on this path.
void AliasTable::AddAlias(std::string_view name, std::string_view command) {
  std::string line(name);
  line += Separator();
  line += command;
  AddAliasEntry(line);
}

bool AliasTable::ModifyAlias(std::size_t index, std::string_view name, std::string_view command) {
  {
    std::lock_guard lock(m_mutex);
    if (index >= m_items.size()) return false;
    Item& item = m_items[index];
    // Row and line must change together: FindAliasCommand answers from the row, LookupAlias from
    // the line.
    item.row = AliasEntry{std::string(name), std::string(command)};
    item.line = std::string(name) + std::string(Separator()) + std::string(command);
    m_indexed = false;
    touched();
  }
  changed();
  return true;
}

bool AliasTable::RemoveAlias(std::size_t index) {
  {
    std::lock_guard lock(m_mutex);
    if (index >= m_items.size()) return false;
    m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(index));
    // Later rows have moved up one place, so positions in the index would point at the wrong
    // alias: after removing row 1, the old row 2 is row 1.
    m_indexed = false;
    touched();
  }
  changed();
  return true;
}

void AliasTable::Clear() {
  {
    std::lock_guard lock(m_mutex);
    m_items.clear();
    m_indexed = false;
    touched();
  }
  changed();
}

// Parses into a local list first, so the lock is held just for the swap and other threads see
// either the old rows or the new ones. Lines without a separator are dropped without a message.
void AliasTable::AssignLines(std::vector<std::string> lines) {
  std::vector<Item> items;
  items.reserve(lines.size());
  for (std::string& line : lines) {
    std::size_t sep = line.find(Separator());
    if (sep == std::string::npos) continue;
    // Both parts are copied out before the line itself is moved into the item below.
    AliasEntry row{line.substr(0, sep), line.substr(sep + Separator().size())};
    items.push_back(Item{std::move(row), std::move(line)});
  }
  {
    std::lock_guard lock(m_mutex);
    m_items.swap(items);
    m_indexed = false;
    touched();
  }
  changed();
}

std::size_t AliasTable::size() const {
  std::lock_guard lock(m_mutex);
  return m_items.size();
}

std::optional<AliasEntry> AliasTable::entry(std::size_t index) const {
  std::lock_guard lock(m_mutex);
  if (index >= m_items.size()) return std::nullopt;
  return m_items[index].row;
}

std::vector<AliasEntry> AliasTable::entries() const {
  std::lock_guard lock(m_mutex);
  std::vector<AliasEntry> out;
  out.reserve(m_items.size());
  for (const Item& item : m_items) out.push_back(item.row);
  return out;
}

std::vector<std::string> AliasTable::storedLines() const {
  std::lock_guard lock(m_mutex);
  std::vector<std::string> out;
  out.reserve(m_items.size());
  for (const Item& item : m_items) out.push_back(item.line);
  return out;
}

// Uses the exact lookup, so "Go" does not run an alias named "go". The command is a copy, queued
// after the table's lock is released; false means no such name or an empty command.
bool RunAlias(const AliasTable& table, CommandQueue& queue, std::string_view name) {
  std::optional<std::string> command = table.LookupAlias(name);
  if (!command || command->empty()) return false;
  queue.QueueCommandString(*command);
  return true;
}

}  // namespace velko
