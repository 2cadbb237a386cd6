/*
 * Packs the rows' bytes one after another into a queue of chunks and finds them again by chunk
 * number. Appending writes at the end of the newest chunk and counts the row there; releasing a
 * row takes that count back, and chunks leave from the front once theirs is zero. Bytes left
 * behind by a cleared or moved row are not reused before their chunk is empty.
 */
#include "terminal/row_store.h"

#include <algorithm>
#include <cstring>

namespace velko {

RowStore::RowStore(int rows) : m_rows(static_cast<std::size_t>(std::max(1, rows))) {}

std::string_view RowStore::row(int slot) const {
  const Row& r = m_rows[static_cast<std::size_t>(slot)];
  if (r.length == 0) return {};
  return {chunk(r.chunk).bytes.get() + r.offset, r.length};
}

bool RowStore::growsInPlace(const Row& r) const {
  if (m_chunks.empty() || r.chunk != m_firstChunk + m_chunks.size() - 1) return false;
  return r.offset + r.length == m_chunks.back().used;
}

RowStore::Chunk& RowStore::roomFor(std::size_t bytes) {
  // A row never spans two chunks, so the whole stretch must fit; what is left at the end of a full
  // chunk stays unused.
  if (!m_chunks.empty() && m_chunks.back().capacity - m_chunks.back().used >= bytes) return m_chunks.back();
  Chunk fresh;
  fresh.capacity = std::max(chunkBytes, bytes);
  // The spare is exactly chunkBytes long, so a longer row cannot take it.
  if (fresh.capacity == chunkBytes && m_spare) {
    fresh.bytes = std::move(m_spare);
  } else {
    fresh.bytes = std::make_unique_for_overwrite<char[]>(fresh.capacity);
  }
  m_chunks.push_back(std::move(fresh));
  return m_chunks.back();
}

void RowStore::append(int slot, std::string_view bytes) {
  if (bytes.empty()) return;
  Row& r = m_rows[static_cast<std::size_t>(slot)];
  if (r.length > 0 && growsInPlace(r) && m_chunks.back().capacity - m_chunks.back().used >= bytes.size()) {
    Chunk& back = m_chunks.back();
    std::memcpy(back.bytes.get() + back.used, bytes.data(), bytes.size());
    back.used += bytes.size();
    r.length += static_cast<std::uint32_t>(bytes.size());
    m_held += bytes.size();
    return;
  }
  // A new row, or one that must move to the end of the newest chunk to grow.
  const std::size_t total = r.length + bytes.size();
  // Room is needed for the whole row: 10 bytes growing by 5 take 15 new ones, and the old 10 stay
  // behind.
  Chunk& dest = roomFor(total);
  const auto destNumber = static_cast<std::uint32_t>(m_firstChunk + m_chunks.size() - 1);
  char* at = dest.bytes.get() + dest.used;
  if (r.length > 0) std::memcpy(at, chunk(r.chunk).bytes.get() + r.offset, r.length);
  std::memcpy(at + r.length, bytes.data(), bytes.size());
  // The new place counts before the old one goes: both may be one chunk.
  ++dest.liveRows;
  const Row moved{destNumber, static_cast<std::uint32_t>(dest.used), static_cast<std::uint32_t>(total)};
  dest.used += total;
  // This takes the old length off m_held, so adding total below leaves a gain of just the appended
  // bytes.
  release(r);
  r = moved;
  m_held += total;
}

void RowStore::assign(int slot, std::string_view bytes) {
  clear(slot);
  append(slot, bytes);
}

void RowStore::clear(int slot) { release(m_rows[static_cast<std::size_t>(slot)]); }

void RowStore::release(Row& r) {
  if (r.length == 0) return;
  Chunk& c = chunk(r.chunk);
  m_held -= r.length;
  r = Row{};
  if (--c.liveRows == 0) dropEmptyChunks();
}

void RowStore::dropEmptyChunks() {
  // Chunks leave only at the front, which keeps number - m_firstChunk a valid index; an empty
  // chunk behind a live one waits.
  while (!m_chunks.empty() && m_chunks.front().liveRows == 0) {
    if (m_chunks.size() == 1) {
      m_chunks.front().used = 0;  // the newest chunk is written on from its start
      return;
    }
    if (!m_spare && m_chunks.front().capacity == chunkBytes) m_spare = std::move(m_chunks.front().bytes);
    m_chunks.pop_front();
    ++m_firstChunk;
  }
}

void RowStore::clearAll() {
  std::fill(m_rows.begin(), m_rows.end(), Row{});
  while (!m_chunks.empty()) {
    if (!m_spare && m_chunks.front().capacity == chunkBytes) m_spare = std::move(m_chunks.front().bytes);
    m_chunks.pop_front();
    // The numbering goes on; it does not restart at 0.
    ++m_firstChunk;
  }
  m_held = 0;
}

std::size_t RowStore::allocatedBytes() const {
  std::size_t n = m_rows.capacity() * sizeof(Row) + (m_spare ? chunkBytes : 0);
  for (const Chunk& c : m_chunks) n += c.capacity;
  return n;
}

}  // namespace velko
