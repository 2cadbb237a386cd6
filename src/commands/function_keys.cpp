/*
 * Moves ten macro strings between memory and the key file; edits stay in memory until Save, and
 * Load overwrites them.
 */
#include "commands/function_keys.h"

#include "common/ini_file.h"

namespace velko {

namespace {

constexpr std::string_view kSection = "HOTKEY";
constexpr std::size_t kValueBuffer = 128;

std::string keyName(int key) { return "F" + std::to_string(key); }

}  // namespace

FunctionKeys::FunctionKeys() = default;

FunctionKeys::FunctionKeys(const std::filesystem::path& keyFile) { setKeyFile(keyFile); }

// Defined here, where IniFile is a complete type, as the unique_ptr needs for deleting it.
FunctionKeys::~FunctionKeys() = default;

// Changes the file only: the strings in memory stay until the next Load.
void FunctionKeys::setKeyFile(const std::filesystem::path& keyFile) { m_file = std::make_unique<IniFile>(keyFile); }

void FunctionKeys::Load() {
  for (int key = 1; key <= kCount; ++key) {
    m_texts[key - 1] = m_file ? m_file->getString(kSection, keyName(key), "", kValueBuffer) : std::string();
  }
}

void FunctionKeys::Save() const {
  if (!m_file) return;
  m_file->holdWrites();
  for (int key = 1; key <= kCount; ++key) m_file->writeString(kSection, keyName(key), m_texts[key - 1]);
  m_file->releaseWrites();
}

const std::string& FunctionKeys::text(int key) const {
  // Static because a reference to it is returned and must outlive the call.
  static const std::string none;
  return key >= 1 && key <= kCount ? m_texts[key - 1] : none;
}

void FunctionKeys::setText(int key, std::string text) {
  if (key >= 1 && key <= kCount) m_texts[key - 1] = std::move(text);
}

}  // namespace velko
