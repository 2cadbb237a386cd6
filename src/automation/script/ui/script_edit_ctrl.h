#pragma once
// The script editor's text control: colouring by ScriptHighlighter, and
// keywords and constants rewritten in the letter case of the word lists
// (dim becomes Dim) on the lines an edit touched.

#include <QPlainTextEdit>

namespace velko {

class ScriptHighlighter;

class ScriptEditCtrl : public QPlainTextEdit {
  Q_OBJECT
 public:
  // What the last edit was; it decides which lines are looked at afterwards.
  enum class EditKind { Typing, Delete, Backspace, Cut, Paste, PasteAfterCut, Other };

  explicit ScriptEditCtrl(QWidget* parent = nullptr);

  EditKind lastEditKind() const { return m_kind; }
  ScriptHighlighter* highlighter() const { return m_highlighter; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void insertFromMimeData(const QMimeData* source) override;

 private:
  void noteChange(int position, int removed, int added);
  void recaseChangedLines();

  ScriptHighlighter* m_highlighter;
  EditKind m_kind = EditKind::Other;
  EditKind m_pending = EditKind::Other;
  bool m_lastWasCut = false;
  bool m_recasing = false;
  int m_changeStart = -1;
  int m_changeEnd = -1;
};

}  // namespace velko
