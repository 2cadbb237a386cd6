/*
 * Cuts one line of script into coloured spans and hands them to Qt. The scanner walks left to
 * right, and each branch consumes a whole token before the next character is looked at, so a quote
 * inside a comment or a keyword inside a string is not seen. Nothing is carried over from one line
 * to the next. Characters without a token keep the editor's own format.
 */
#include "automation/script/ui/script_highlighter.h"

#include "automation/script/ui/script_word_lists.h"

namespace velko {

namespace {

bool isWordStart(QChar c) { return c.isLetter() || c == u'_'; }
bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Returns the index just past the number that starts at i. An exponent counts only when a digit
// follows it, with or without a sign: "1.5e-3" is taken whole, but "2Else" stops after the 2,
// which leaves Else to be found as a keyword.
int scanNumber(const QString& s, int i) {
  int n = s.size();
  while (i < n && isDigit(s[i])) ++i;
  if (i < n && s[i] == u'.') {
    ++i;
    while (i < n && isDigit(s[i])) ++i;
  }
  if (i < n && (s[i] == u'e' || s[i] == u'E')) {
    int j = i + 1;
    if (j < n && (s[j] == u'+' || s[j] == u'-')) ++j;
    if (j < n && isDigit(s[j])) {
      i = j;
      while (i < n && isDigit(s[i])) ++i;
    }
  }
  return i;
}

}  // namespace

QVector<ScriptToken> scanScriptLine(const QString& s) {
  QVector<ScriptToken> tokens;
  const int n = s.size();
  int i = 0;
  while (i < n) {
    QChar c = s[i];
    if (c == u'\'') {
      tokens.push_back({i, n - i, ScriptTokenClass::Comment});
      break;
    }
    if (c == u'"') {
      int end = s.indexOf(u'"', i + 1);
      // An unclosed string runs to the end of the line. A doubled quote needs no case of its own:
      // "a""b" comes out as two adjoining literals in one colour.
      end = end < 0 ? n : end + 1;
      tokens.push_back({i, end - i, ScriptTokenClass::Literal});
      i = end;
      continue;
    }
    if (isDigit(c)) {
      int end = scanNumber(s, i);
      tokens.push_back({i, end - i, ScriptTokenClass::Literal});
      i = end;
      continue;
    }
    if (isWordStart(c)) {
      int end = i + 1;
      while (end < n && isWordChar(s[end])) ++end;
      ScriptWord word = lookupScriptWord(s.mid(i, end - i));
      if (word.kind == ScriptWordKind::Keyword) {
        // The listed spelling is compared, not the typed one, so rem and REM start a comment too.
        if (word.spelling == u"Rem") {
          tokens.push_back({i, n - i, ScriptTokenClass::Comment});
          break;
        }
        // The blank is what tells a declaration from the Sub that closes "End Sub", which is
        // coloured as a plain keyword.
        if (word.declaration && end < n && (s[end] == u' ' || s[end] == u'\t')) {
          // "Sub Name(args)" is keyword-coloured up to the line's end or its comment.
          int stop = s.indexOf(u'\'', end);
          stop = stop < 0 ? n : stop;
          tokens.push_back({i, stop - i, ScriptTokenClass::Keyword});
          i = stop;
          continue;
        }
        tokens.push_back({i, end - i, ScriptTokenClass::Keyword});
      } else if (word.kind == ScriptWordKind::Constant) {
        tokens.push_back({i, end - i, ScriptTokenClass::Constant});
      }
      // A name in neither list gets no token but is still skipped whole, otherwise the 1 in x1
      // would be coloured as a number.
      i = end;
      continue;
    }
    ++i;
  }
  return tokens;
}

ScriptHighlighter::ScriptHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {}

QTextCharFormat ScriptHighlighter::formatFor(ScriptTokenClass cls) {
  QTextCharFormat f;
  switch (cls) {
    case ScriptTokenClass::Keyword: f.setForeground(QColor(0, 0, 255)); break;
    case ScriptTokenClass::Constant:
      f.setForeground(QColor(0, 0, 0));
      f.setFontWeight(QFont::Bold);
      break;
    case ScriptTokenClass::Comment: f.setForeground(QColor(0, 128, 0)); break;
    case ScriptTokenClass::Literal: f.setForeground(QColor(255, 0, 255)); break;
    case ScriptTokenClass::Default: f.setForeground(QColor(0, 0, 0)); break;
  }
  return f;
}

void ScriptHighlighter::highlightBlock(const QString& text) {
  ++m_highlighted;
  for (const ScriptToken& t : scanScriptLine(text)) setFormat(t.start, t.length, formatFor(t.cls));
}

}  // namespace velko
