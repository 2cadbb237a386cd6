#include "terminal/row_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velko {
namespace {

// A model of the store: every row a string of its own.
struct Model {
  explicit Model(int rows) : store(rows), rows(static_cast<std::size_t>(rows)) {}
  void append(int slot, const std::string& bytes) {
    store.append(slot, bytes);
    rows[static_cast<std::size_t>(slot)] += bytes;
  }
  void clear(int slot) {
    store.clear(slot);
    rows[static_cast<std::size_t>(slot)].clear();
  }
  void expectSame() const {
    std::size_t held = 0;
    for (int i = 0; i < store.size(); ++i) {
      ASSERT_EQ(store.row(i), rows[static_cast<std::size_t>(i)]) << "row " << i;
      held += rows[static_cast<std::size_t>(i)].size();
    }
    EXPECT_EQ(store.heldBytes(), held);
  }
  RowStore store;
  std::vector<std::string> rows;
};

std::string bytesOf(int n, char c) { return std::string(static_cast<std::size_t>(n), c); }

// The ring's way of writing: the head row grows in pieces, then the oldest
// row is emptied and becomes the head. Many laps over chunks of every fill.
TEST(RowStoreTest, ARingOfGrowingRowsKeepsEveryRowAndGivesChunksBack) {
  Model m(50);
  std::uint32_t seed = 7;
  auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
  int head = 0;
  for (int line = 0; line < 20000; ++line) {
    const int pieces = 1 + static_cast<int>(next() % 3);
    for (int p = 0; p < pieces; ++p) m.append(head, bytesOf(1 + static_cast<int>(next() % 700), static_cast<char>('a' + line % 26)));
    head = (head + 1) % m.store.size();
    m.clear(head);
    if (line % 997 == 0) m.expectSame();
  }
  m.expectSame();
  // 50 rows of at most 2,100 bytes live in two chunks, three with the spare.
  EXPECT_LE(m.store.allocatedBytes(), 4 * RowStore::chunkBytes);
}

// Rows that grow out of turn, rows longer than a chunk, and emptying all.
TEST(RowStoreTest, RowsGrowingOutOfTurnOrPastAChunkMoveWhole) {
  Model m(4);
  m.append(0, "first ");
  m.append(1, "second ");
  m.append(0, "grows after row 1");  // not the last row written: it moves
  m.append(2, bytesOf(static_cast<int>(RowStore::chunkBytes) + 10, 'x'));
  m.append(1, "and row 1 too");
  m.append(2, "tail of the long one");
  m.expectSame();
  m.clear(0);
  m.clear(2);
  m.append(3, "");
  m.expectSame();
  m.store.clearAll();
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(m.store.empty(i));
  EXPECT_EQ(m.store.heldBytes(), 0u);
  m.store.append(3, "again");
  EXPECT_EQ(m.store.row(3), "again");
}

}  // namespace
}  // namespace velko
