#pragma once
// Saving the whole contents of the ring: oldest line first, plain text or the
// stored bytes with every escape sequence.

#include <filesystem>
#include <string>

namespace velko {

class LineBuffer;

enum class ContentsFormat { PlainText, Ansi };

// The bytes the file receives: every non-empty stored line from head + 1
// around the ring to head, through StripAnsi for plain text; nothing between
// lines (an ended line carries its line feed, a wrapped one runs on).
std::string BuildContentsText(const LineBuffer& buffer, ContentsFormat format);

// Creates (replaces) the file; false when it cannot be written.
bool SaveContents(const LineBuffer& buffer, const std::filesystem::path& path, ContentsFormat format);

}  // namespace velko
