#pragma once
// The one ordered table of triggers. Its order is the order of evaluation, of
// the dialog's rows and of the file. Every change goes through these
// operations, which count a generation so the matcher knows when to rebuild
// its compact view of the table.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "automation/trigger_record.h"
#include "common/signal.h"

namespace velko {

class TriggerTable {
 public:
  // A bound so that a runaway script cannot grow the table without end; the
  // file format itself holds at most 9,999.
  static constexpr std::size_t kCapacity = 65536;

  std::size_t size() const { return m_records.size(); }
  bool empty() const { return m_records.empty(); }
  const TriggerRecord& at(std::size_t i) const { return m_records[i]; }
  const std::vector<TriggerRecord>& records() const { return m_records; }
  std::uint64_t generation() const { return m_generation; }

  // False when the table is full.
  bool Add(const TriggerRecord& record);
  bool Replace(std::size_t index, const TriggerRecord& record);
  bool Remove(std::size_t index);
  void Clear();
  void Assign(std::vector<TriggerRecord> records);
  bool SetEnabled(std::size_t index, bool on);
  // Sets the enabled flag of every trigger whose class is exactly className;
  // returns the rows that changed.
  std::vector<std::size_t> SetClassEnabled(std::string_view className, bool on);

  // After every change (the dialog refreshes its rows).
  Signal<>& onChanged() { return m_onChanged; }

 private:
  void changed();

  std::vector<TriggerRecord> m_records;
  std::uint64_t m_generation = 0;
  Signal<> m_onChanged;
};

}  // namespace velko
