/*
 * Edits the ordered rows and then calls changed(), which raises the generation before it notifies,
 * so a listener already sees the new rows and the new number. A bad index, or Add on a full table,
 * returns false with nothing altered or announced.
 */
#include "automation/trigger_table.h"

namespace velko {

void TriggerTable::changed() {
  ++m_generation;
  m_onChanged.notify();
}

bool TriggerTable::Add(const TriggerRecord& record) {
  if (m_records.size() >= kCapacity) return false;
  m_records.push_back(record);
  changed();
  return true;
}

bool TriggerTable::Replace(std::size_t index, const TriggerRecord& record) {
  if (index >= m_records.size()) return false;
  m_records[index] = record;
  changed();
  return true;
}

bool TriggerTable::Remove(std::size_t index) {
  if (index >= m_records.size()) return false;
  m_records.erase(m_records.begin() + static_cast<std::ptrdiff_t>(index));
  changed();
  return true;
}

void TriggerTable::Clear() {
  m_records.clear();
  changed();
}

void TriggerTable::Assign(std::vector<TriggerRecord> records) {
  // Rows past the capacity are dropped from the end without a sign to the caller.
  if (records.size() > kCapacity) records.resize(kCapacity);
  m_records = std::move(records);
  changed();
}

bool TriggerTable::SetEnabled(std::size_t index, bool on) {
  if (index >= m_records.size()) return false;
  // Already in the wanted state counts as success, but spares the matcher a rebuild.
  if ((m_records[index].enabled != 0) == on) return true;
  m_records[index].enabled = on ? 1 : 0;
  changed();
  return true;
}

std::vector<std::size_t> TriggerTable::SetClassEnabled(std::string_view className, bool on) {
  // Lists each row of the class, even one whose flag already stood so; one notification covers
  // them all.
  std::vector<std::size_t> rows;
  for (std::size_t i = 0; i < m_records.size(); ++i) {
    if (m_records[i].className() == className) {
      m_records[i].enabled = on ? 1 : 0;
      rows.push_back(i);
    }
  }
  if (!rows.empty()) changed();
  return rows;
}

}  // namespace velko
