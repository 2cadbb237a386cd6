#pragma once
// The login record (146 bytes) and the character data file (266 bytes), laid
// out byte for byte as they stand in "Sarvo.DAT" and in the files below
// "data": integers little-endian, texts NUL-terminated with the rest of their
// field zero.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/fixed_text.h"

namespace velko {

inline constexpr const char* kLoginRecordTag = "Sarvo data file v1.0";

struct LoginRecord {
  static constexpr std::size_t size = 146;
  static constexpr std::size_t portOffset = 0;
  static constexpr std::size_t tagOffset = 4;
  static constexpr std::size_t hostOffset = 26;
  static constexpr std::size_t userOffset = 106;
  static constexpr std::size_t passwordOffset = 126;

  std::uint32_t port = 0;
  FixedText<22> tag;
  FixedText<80> host;
  FixedText<20> user;
  FixedText<20> storedPassword;  // the encoded form, never the password itself

  bool hasTag() const { return tag == kLoginRecordTag; }

  std::string toBytes() const;
  // nullopt when fewer than `size` bytes are given; extra bytes are ignored.
  static std::optional<LoginRecord> fromBytes(std::string_view bytes);
};

// A character data file: a 120-byte header text, then one login record.
struct CharacterFileImage {
  static constexpr std::size_t headerSize = 120;
  static constexpr std::size_t size = headerSize + LoginRecord::size;

  FixedText<headerSize> header;
  LoginRecord record;

  bool hasHeader() const { return header == kLoginRecordTag; }

  std::string toBytes() const;
  static std::optional<CharacterFileImage> fromBytes(std::string_view bytes);
};

}  // namespace velko
