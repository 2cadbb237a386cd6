/*
 * Passes the dialog's steps on to FunctionKeys, keeping only the chosen key itself.
 */
#include "commands/function_key_editor.h"

#include "commands/function_keys.h"

namespace velko {

void FunctionKeyEditor::Open() { m_keys.Load(); }

void FunctionKeyEditor::Choose(int key) {
  // An invalid number keeps the earlier choice, so m_chosen stays within 1 to 10.
  if (key >= 1 && key <= FunctionKeys::kCount) m_chosen = key;
}

const std::string& FunctionKeyEditor::chosenText() const { return m_keys.text(m_chosen); }

void FunctionKeyEditor::Save(const std::string& text) { m_keys.setText(m_chosen, text); }

void FunctionKeyEditor::Close() { m_keys.Save(); }

}  // namespace velko
