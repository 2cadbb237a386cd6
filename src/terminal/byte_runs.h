#pragma once
// Runs of bytes the terminal walks over a block at a time: the bytes that
// take a cell, and the GBK lead bytes that end a stretch of text.

#include <cstddef>

namespace velko {

// The bytes from p on that are 0x20 or above (they take a cell), at most limit.
std::size_t CellByteRun(const char* p, std::size_t limit);
// The GBK lead bytes (0x81 ... 0xFE) that end the `limit` bytes before `end`.
std::size_t LeadByteRunBefore(const char* end, std::size_t limit);

}  // namespace velko
