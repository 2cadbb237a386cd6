#pragma once
// What the fuzz targets share: a reader of the input that hands out small
// choices and pieces of it, and a private temporary folder for the readers
// that only take a path.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace velko::fuzz {

class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size)
      : m_rest(reinterpret_cast<const char*>(data), size) {}

  // The next byte (0 once the input is used up).
  std::uint8_t byte();
  // A number in 0 ... bound-1 from the next byte.
  int choose(int bound) { return bound > 0 ? byte() % bound : 0; }
  // Up to the next `separator` (dropped), or the rest when there is none.
  std::string_view piece(char separator);
  std::string_view rest() const { return m_rest; }
  bool empty() const { return m_rest.empty(); }

 private:
  std::string_view m_rest;
};

// A folder of this process under the system's temporary folder, made once
// and emptied before each input that asks for it.
const std::filesystem::path& ScratchFolder();
void ClearScratchFolder();
// Writes the bytes to the file (its folder made first); the path back.
std::filesystem::path WriteScratchFile(const std::filesystem::path& relative, std::string_view bytes);

}  // namespace velko::fuzz
