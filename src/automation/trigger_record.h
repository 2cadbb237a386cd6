#pragma once
// One trigger, in the fixed 576-byte layout that the ".trg" files hold. The
// record keeps that layout in memory too, so a table read from a file is the
// file's records; text fields are always NUL-terminated here, so nothing that
// reads them can run past a field.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace velko {

struct TriggerRecord {
  static constexpr std::size_t kSize = 576;
  static constexpr std::size_t kClassWidth = 21;
  static constexpr std::size_t kNameWidth = 21;
  static constexpr std::size_t kCommandWidth = 256;
  static constexpr std::size_t kTextWidth = 256;

  std::uint32_t lineStart = 0;   // "行首文字"
  std::uint32_t sideWindow = 0;  // "小窗口文字": also source 0
  std::uint32_t location = 0;    // "地点": also source 2
  std::uint32_t colour = 0;      // "颜色": match the raw line, escapes included
  std::uint32_t enabled = 0;     // the row's check box
  char classField[kClassWidth] = {};
  char nameField[kNameWidth] = {};
  char commandField[kCommandWidth] = {};
  char textField[kTextWidth] = {};
  char padding[2] = {};

  std::string_view className() const;
  std::string_view name() const;
  std::string_view command() const;
  std::string_view text() const;

  // Each copies at most width-1 bytes, cut at a character boundary; false when cut.
  bool setClassName(std::string_view value);
  bool setName(std::string_view value);
  bool setCommand(std::string_view value);
  bool setText(std::string_view value);

  // The little-endian file form: exactly kSize bytes.
  void serialize(char* out) const;
  // Reads kSize bytes defensively: any nonzero flag is on, a field without its
  // NUL is cut to its width (less the NUL) at a character boundary, bytes after
  // a NUL and the padding are dropped.
  static TriggerRecord parse(const char* in);

  bool operator==(const TriggerRecord& other) const;
};

static_assert(sizeof(TriggerRecord) == TriggerRecord::kSize);
static_assert(offsetof(TriggerRecord, sideWindow) == 4);
static_assert(offsetof(TriggerRecord, location) == 8);
static_assert(offsetof(TriggerRecord, colour) == 12);
static_assert(offsetof(TriggerRecord, enabled) == 16);
static_assert(offsetof(TriggerRecord, classField) == 20);
static_assert(offsetof(TriggerRecord, nameField) == 41);
static_assert(offsetof(TriggerRecord, commandField) == 62);
static_assert(offsetof(TriggerRecord, textField) == 318);
static_assert(offsetof(TriggerRecord, padding) == 574);

}  // namespace velko
