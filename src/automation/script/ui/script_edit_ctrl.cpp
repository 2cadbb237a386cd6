/*
 * Edits script text and rewrites keywords and constants in their listed spelling as the user
 * works. keyPressEvent and insertFromMimeData say what kind of edit is coming, noteChange records
 * the range it touched, and recaseChangedLines rescans the lines of that range. The rewriting
 * changes the document itself, so m_recasing keeps both handlers from answering their own edits.
 */
#include "automation/script/ui/script_edit_ctrl.h"

#include <QFontDatabase>
#include <algorithm>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "automation/script/ui/script_highlighter.h"
#include "automation/script/ui/script_word_lists.h"

namespace velko {

namespace {

QFont editorFont() {
  // 宋体 where it is installed, else the CJK monospace font setup installs.
  QStringList families = QFontDatabase::families();
  QFont font;
  if (families.contains(QStringLiteral("宋体")))
    font.setFamily(QStringLiteral("宋体"));
  else if (families.contains(QStringLiteral("SimSun")))
    font.setFamily(QStringLiteral("SimSun"));
  else
    font.setFamily(QStringLiteral("Noto Sans Mono CJK SC"));
  font.setStyleHint(QFont::TypeWriter);
  font.setPointSize(10);
  return font;
}

}  // namespace

ScriptEditCtrl::ScriptEditCtrl(QWidget* parent)
    : QPlainTextEdit(parent), m_highlighter(new ScriptHighlighter(document())) {
  setFont(editorFont());
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // A fifth of an inch: 19.2 pixels at 96 dots per inch.
  setTabStopDistance(0.2 * logicalDpiX());
  // For one edit the document sends contentsChange before textChanged, so the range is recorded by
  // the time the recasing needs it.
  connect(document(), &QTextDocument::contentsChange, this, &ScriptEditCtrl::noteChange);
  connect(this, &QPlainTextEdit::textChanged, this, &ScriptEditCtrl::recaseChangedLines);
}

void ScriptEditCtrl::keyPressEvent(QKeyEvent* event) {
  // Cut and Paste are matched before the plain keys because Shift+Delete can mean Cut. Delete and
  // Backspace come before the text test because they may carry a control character as text.
  if (event->matches(QKeySequence::Cut)) {
    m_pending = EditKind::Cut;
  } else if (event->matches(QKeySequence::Paste)) {
    m_pending = m_lastWasCut ? EditKind::PasteAfterCut : EditKind::Paste;
  } else if (event->key() == Qt::Key_Delete) {
    m_pending = EditKind::Delete;
  } else if (event->key() == Qt::Key_Backspace) {
    m_pending = EditKind::Backspace;
  } else if (!event->text().isEmpty()) {
    m_pending = EditKind::Typing;
  } else {
    m_pending = EditKind::Other;
  }
  // The base class makes the edit and the change signals fire inside this call, so the kind must
  // be set before it and reset after it.
  QPlainTextEdit::keyPressEvent(event);
  m_pending = EditKind::Other;
}

void ScriptEditCtrl::insertFromMimeData(const QMimeData* source) {
  // Also reached by pastes and drops that no key announced; a paste already marked as following a
  // cut keeps its mark.
  if (m_pending != EditKind::PasteAfterCut) m_pending = EditKind::Paste;
  QPlainTextEdit::insertFromMimeData(source);
}

void ScriptEditCtrl::noteChange(int position, int removed, int added) {
  if (m_recasing) return;
  m_kind = m_pending;
  m_lastWasCut = m_kind == EditKind::Cut;
  // Typing, replacing and pasting look at the lines from the change's start to
  // its end; deleting and cutting at the line they left; anything else (a new
  // text) at all lines.
  if (m_kind == EditKind::Other && (removed > 1 || added > 1)) {
    m_changeStart = 0;
    m_changeEnd = document()->characterCount();
  } else {
    m_changeStart = position;
    m_changeEnd = position + std::max(added, 0);
  }
}

void ScriptEditCtrl::recaseChangedLines() {
  if (m_recasing || m_changeStart < 0) return;
  QTextDocument* doc = document();
  QTextBlock block = doc->findBlock(m_changeStart);
  // The end is exclusive, hence the minus one: pasted text ending in a line break does not draw in
  // the line after it. When nothing was added, the maximum keeps the start.
  QTextBlock last = doc->findBlock(std::max(m_changeStart, m_changeEnd - 1));
  // Minus one means no change is waiting, so a textChanged without a new range does nothing.
  m_changeStart = m_changeEnd = -1;
  const int cursorPos = textCursor().position();
  const bool typing = m_kind == EditKind::Typing;
  m_recasing = true;
  QTextCursor editor(doc);
  bool began = false;
  for (; block.isValid(); block = block.next()) {
    const QString text = block.text();
    for (const ScriptToken& t : scanScriptLine(text)) {
      if (t.cls != ScriptTokenClass::Keyword && t.cls != ScriptTokenClass::Constant) continue;
      int end = t.start;
      while (end < text.size() && (text[end].isLetterOrNumber() || text[end] == u'_')) ++end;
      // A word still being typed is left alone until it is finished.
      if (typing && block.position() + end == cursorPos) continue;
      QString word = text.mid(t.start, end - t.start);
      ScriptWord listed = lookupScriptWord(word);
      if (listed.kind == ScriptWordKind::None || listed.spelling == word) continue;
      if (!began) {
        // Joined to the user's own edit, so one undo takes back both.
        editor.joinPreviousEditBlock();
        began = true;
      }
      // Offsets come from the line as scanned, so later words stay in place only if a listed
      // spelling is as long as the word it replaces.
      editor.setPosition(block.position() + t.start);
      editor.setPosition(block.position() + end, QTextCursor::KeepAnchor);
      editor.insertText(listed.spelling);
    }
    if (block == last) break;
  }
  // Ending the block sends the held-back change signals, so m_recasing must still be set here.
  if (began) editor.endEditBlock();
  m_recasing = false;
}

}  // namespace velko
