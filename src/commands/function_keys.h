#pragma once
// The macros of F1 to F10: one command string per key, kept in "key.ini"
// (section "HOTKEY", keys "F1" to "F10") in the program folder. A value is
// read into 128 bytes, so at most 127 bytes of a string survive a reload.

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace velko {

class IniFile;

class FunctionKeys {
 public:
  static constexpr int kCount = 10;

  FunctionKeys();
  explicit FunctionKeys(const std::filesystem::path& keyFile);
  ~FunctionKeys();

  // The program folder becomes known after start-up has begun.
  void setKeyFile(const std::filesystem::path& keyFile);

  // Every string from the file; without a known file every string is empty.
  void Load();
  // Writes all ten; nothing without a known file.
  void Save() const;

  // key 1 to 10; an empty text for any other key (F11 and F12 have none).
  const std::string& text(int key) const;
  void setText(int key, std::string text);

 private:
  std::array<std::string, kCount> m_texts;
  std::unique_ptr<IniFile> m_file;
};

}  // namespace velko
