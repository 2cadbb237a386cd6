#pragma once
// The one table of aliases. Each alias is kept as its row (name, command
// string) and its stored line (name "_~!" command string) side by side, so
// the two can never fall out of step. The sender's worker reads the table
// while the user-interface thread may change it: every writer and every
// lookup takes the table's lock.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "commands/alias_source.h"
#include "common/signal.h"

namespace velko {

class CommandQueue;
class UserInterface;

struct AliasEntry {
  std::string name;
  std::string command;
  bool operator==(const AliasEntry&) const = default;
};

class AliasTable : public AliasSource {
 public:
  explicit AliasTable(UserInterface& ui);

  // The separator of a stored line.
  static std::string_view Separator() { return "_~!"; }

  // First stored line whose name is exactly `name` (lines without the
  // separator are passed over). An alias whose command string is empty
  // answers as no alias, so the name runs as a command of its own.
  std::optional<std::string> LookupAlias(std::string_view name) const override;
  // First row whose name equals `name` without regard to ASCII letter case
  // (never folding the second byte of a double-byte character).
  std::optional<std::string> FindAliasCommand(std::string_view name) const override;

  // Splits a stored line at its first separator and appends it; a line
  // without the separator is reported in a message box and not added.
  bool AddAliasEntry(std::string_view line);
  // Appends name "_~!" command.
  void AddAlias(std::string_view name, std::string_view command);
  bool ModifyAlias(std::size_t index, std::string_view name, std::string_view command);
  bool RemoveAlias(std::size_t index);
  void Clear();
  // Replaces the whole table at once (file loading), so the sender sees the
  // old table or the new one, never half of each. Lines without the
  // separator are passed over; the loader has reported them.
  void AssignLines(std::vector<std::string> lines);

  std::size_t size() const;
  std::optional<AliasEntry> entry(std::size_t index) const;
  std::vector<AliasEntry> entries() const;
  std::vector<std::string> storedLines() const;

  // Counts the changes, so a holder can tell whether the table changed since it looked.
  std::uint64_t generation() const override { return m_generation.load(std::memory_order_acquire); }

  // On the user-interface thread after every change (the bar refreshes).
  Signal<>& onChanged() { return m_onChanged; }

 private:
  struct Item {
    AliasEntry row;
    std::string line;
  };
  // Under the lock, with the change: moves the count.
  void touched() { m_generation.fetch_add(1, std::memory_order_release); }
  // After the change, out of the lock: tells the listeners.
  void changed();
  // Under the lock: the first row of every name as FindAliasCommand compares
  // names, rebuilt on the first lookup after a change (triggers look an
  // alias up on every firing).
  void indexNames() const;

  UserInterface& m_ui;
  mutable std::mutex m_mutex;
  std::vector<Item> m_items;
  mutable std::unordered_map<std::string, std::size_t> m_byName;
  mutable bool m_indexed = false;
  mutable std::string m_probe;  // the folded name looked up, kept for its capacity
  Signal<> m_onChanged;
  std::atomic<std::uint64_t> m_generation{0};
};

// Looks the alias up and queues its command string; false when there is no
// such alias (or its command string is empty).
bool RunAlias(const AliasTable& table, CommandQueue& queue, std::string_view name);

// The message of a stored line without the separator.
std::string AliasFormatMessage(std::string_view line);

}  // namespace velko
