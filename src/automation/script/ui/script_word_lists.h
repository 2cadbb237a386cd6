#pragma once
// The editor's word lists, in the letter case that words are rewritten to.

#include <QString>
#include <QStringList>

namespace velko {

enum class ScriptWordKind { None, Keyword, Constant };

struct ScriptWord {
  ScriptWordKind kind = ScriptWordKind::None;
  QString spelling;  // as listed: "Dim", "vbCrLf"
  bool declaration = false;  // Sub, Function
};

// Case-insensitive lookup; a keyword wins over a constant.
ScriptWord lookupScriptWord(const QString& word);

const QStringList& scriptKeywords();
const QStringList& scriptConstants();

}  // namespace velko
