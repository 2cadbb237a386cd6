#pragma once
// The colouring of ScriptEditCtrl. Qt re-highlights only the blocks (lines)
// an edit touched, so a change recolours the edited lines and no others.

#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <QVector>

namespace velko {

enum class ScriptTokenClass { Default, Keyword, Constant, Comment, Literal };

struct ScriptToken {
  int start = 0;
  int length = 0;
  ScriptTokenClass cls = ScriptTokenClass::Default;
};

// The token rules over one line: comments, strings, numbers, words.
QVector<ScriptToken> scanScriptLine(const QString& line);

class ScriptHighlighter : public QSyntaxHighlighter {
  Q_OBJECT
 public:
  explicit ScriptHighlighter(QTextDocument* document);
  static QTextCharFormat formatFor(ScriptTokenClass cls);
  // How many lines have been coloured so far (tests watch it).
  int highlightedLines() const { return m_highlighted; }

 protected:
  void highlightBlock(const QString& text) override;

 private:
  int m_highlighted = 0;
};

}  // namespace velko
