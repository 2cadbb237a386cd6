#pragma once
// Little-endian integers and fixed text fields of the record files, read and
// written byte by byte so the files mean the same on any host.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace velko::binfield {

std::uint32_t readU32(const char* in);
std::int32_t readI32(const char* in);
void writeU32(char* out, std::uint32_t value);
void writeI32(char* out, std::int32_t value);

// The text of a field of `width` bytes: up to its NUL, or, when the NUL is
// missing, cut to width-1 bytes at a character boundary.
std::string_view readField(const char* in, std::size_t width);

}  // namespace velko::binfield
