#pragma once
// The bytes of the ring's rows, kept compactly: every row is a stretch of one
// large chunk, written one after the other as the rows arrive, so a row costs
// its bytes and twelve bytes of bookkeeping instead of a string of its own
// and the allocator's share of it. A chunk goes back when none of its rows
// holds bytes any more; the ring empties its rows oldest first, so chunks
// empty in the order they were filled.
//
// Only the row written last grows in place; a row that grows elsewhere, or
// past the end of its chunk, is moved to the end of the newest chunk first.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string_view>
#include <vector>

namespace velko {

class RowStore {
 public:
  // Bytes of one chunk; a longer row gets a chunk of its own size.
  static constexpr std::size_t chunkBytes = 64 * 1024;

  explicit RowStore(int rows);

  int size() const { return static_cast<int>(m_rows.size()); }
  // Row `slot` (0 ... size() - 1); valid until the row changes.
  std::string_view row(int slot) const;
  bool empty(int slot) const { return m_rows[static_cast<std::size_t>(slot)].length == 0; }
  // Appends to row `slot`.
  void append(int slot, std::string_view bytes);
  // Replaces row `slot` by `bytes`.
  void assign(int slot, std::string_view bytes);
  // Empties row `slot`; its chunk goes back once no row holds bytes in it.
  void clear(int slot);
  void clearAll();

  // The bytes the rows hold, and what the store takes from the heap for them
  // (the chunks and the row table).
  std::size_t heldBytes() const { return m_held; }
  std::size_t allocatedBytes() const;

 private:
  struct Row {
    std::uint32_t chunk = 0;  // the chunk's number, counted since construction
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
  };
  struct Chunk {
    std::unique_ptr<char[]> bytes;
    std::size_t capacity = 0;
    std::size_t used = 0;
    std::size_t liveRows = 0;  // rows holding bytes here
  };

  Chunk& chunk(std::uint32_t number) { return m_chunks[number - m_firstChunk]; }
  const Chunk& chunk(std::uint32_t number) const { return m_chunks[number - m_firstChunk]; }
  // Whether row r ends where the newest chunk's bytes end, so it can grow in place.
  bool growsInPlace(const Row& r) const;
  // Room for `bytes` more at the end of the newest chunk, starting a chunk when needed.
  Chunk& roomFor(std::size_t bytes);
  void release(Row& r);
  void dropEmptyChunks();

  std::vector<Row> m_rows;
  std::deque<Chunk> m_chunks;
  std::uint32_t m_firstChunk = 0;  // the number of m_chunks.front()
  std::unique_ptr<char[]> m_spare;  // an emptied chunk of chunkBytes, kept for the next one
  std::size_t m_held = 0;
};

}  // namespace velko
