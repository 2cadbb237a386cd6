#pragma once
// What the "设置快捷键" dialog does with the macros: it reloads them when it
// opens, "保存" changes the chosen key's string in memory only, and closing
// writes all ten. The chosen key is remembered between openings.

#include <string>

namespace velko {

class FunctionKeys;

class FunctionKeyEditor {
 public:
  explicit FunctionKeyEditor(FunctionKeys& keys) : m_keys(keys) {}

  // Reloads the file; the chosen key stays.
  void Open();
  int chosenKey() const { return m_chosen; }
  void Choose(int key);
  // The chosen key's string as held in memory.
  const std::string& chosenText() const;
  void Save(const std::string& text);
  void Close();

 private:
  FunctionKeys& m_keys;
  int m_chosen = 1;
};

}  // namespace velko
