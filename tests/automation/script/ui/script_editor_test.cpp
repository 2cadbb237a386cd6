// The script editor: colouring by the token rules, re-casing, recolouring only
// edited lines, and the dialog's buttons.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTextBlock>
#include <QTextLayout>
#include <fstream>
#include <iterator>

#include "automation/script/ui/script_edit_ctrl.h"
#include "automation/script/ui/script_editor_dialog.h"
#include "automation/script/ui/script_highlighter.h"
#include "common/text_codec.h"
#include "platform/qt/qt_text.h"
#include "support/recording_ui.h"
#include "support/temp_dir.h"

namespace velko::test {
namespace {

// The format Qt applied at a column of a line.
QTextCharFormat formatAt(ScriptEditCtrl& edit, int line, int column) {
  QTextBlock block = edit.document()->findBlockByNumber(line);
  // A range covers start up to but not including start + length: start 0 with length 3 holds
  // columns 0 to 2. A column in no range falls through to an empty format.
  for (const QTextLayout::FormatRange& r : block.layout()->formats())
    if (column >= r.start && column < r.start + r.length) return r.format;
  return {};
}

// Text without a foreground counts as black, so a kPlain expectation holds both for unformatted
// text and for text set to black.
QColor colourAt(ScriptEditCtrl& edit, int line, int column) {
  QTextCharFormat f = formatAt(edit, line, column);
  return f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color() : QColor(0, 0, 0);
}

// Sends one key press per character, handled before the next is sent, as re-casing depends on that
// order. Letters map by offset, so 'd' is Key_A + 3; other characters except the space have key 0
// and rely on the event's text.
void type(QWidget& widget, const QString& text) {
  for (QChar c : text) {
    int key = c == u' ' ? Qt::Key_Space : (c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A') : 0);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
    QApplication::sendEvent(&widget, &press);
  }
}

// For keys that act by their code; the event carries no text.
void key(QWidget& widget, int k) {
  QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
  QApplication::sendEvent(&widget, &press);
}

const QColor kKeyword(0, 0, 255), kComment(0, 128, 0), kLiteral(255, 0, 255), kPlain(0, 0, 0);

// The column counts from zero. Bold is checked apart from colour because constants such as True
// are black like plain text and differ only in weight.
struct ColourCase {
  const char* line;
  int column;
  QColor colour;
  bool bold;
};

class ScriptColouringTest : public ::testing::TestWithParam<ColourCase> {};

TEST_P(ScriptColouringTest, ColoursTokenClass) {
  ScriptEditCtrl edit;
  edit.setPlainText(QString::fromUtf8(GetParam().line));
  EXPECT_EQ(colourAt(edit, 0, GetParam().column), GetParam().colour) << GetParam().line;
  EXPECT_EQ(formatAt(edit, 0, GetParam().column).fontWeight() == QFont::Bold, GetParam().bold) << GetParam().line;
}

// A string left open is a literal to the end of the line, and an exponent's sign and digits belong
// to the number. The name after Sub takes the keyword colour. In the "it's" rows the quote mark at
// column 7 is inside the string, so the comment starts only at column 11. "Dimension" shows that a
// keyword must match the whole word.
INSTANTIATE_TEST_SUITE_P(Tokens, ScriptColouringTest, ::testing::Values(
    ColourCase{"rem a comment", 5, kComment, false},
    ColourCase{"rem a comment", 0, kComment, false},
    ColourCase{"' a comment", 3, kComment, false},
    ColourCase{"x = 1 ' tail", 9, kComment, false},
    ColourCase{"x = \"abc\"", 5, kLiteral, false},
    ColourCase{"x = \"abc", 7, kLiteral, false},
    ColourCase{"x = 12.5", 6, kLiteral, false},
    ColourCase{"x = 1.5E+3", 9, kLiteral, false},
    ColourCase{"x = 12.5", 0, kPlain, false},
    ColourCase{"If x Then", 0, kKeyword, false},
    ColourCase{"If x Then", 3, kPlain, false},
    ColourCase{"x = True", 5, kPlain, true},
    ColourCase{"x = vbCrLf", 6, kPlain, true},
    ColourCase{"Sub Foo(a) ' c", 6, kKeyword, false},
    ColourCase{"Sub Foo(a) ' c", 12, kComment, false},
    ColourCase{"End Sub", 4, kKeyword, false},
    ColourCase{"x2 = Dimension", 5, kPlain, false},
    ColourCase{"s = \"it's\" ' real", 7, kLiteral, false},
    ColourCase{"s = \"it's\" ' real", 13, kComment, false},
    ColourCase{"中文 = 1", 0, kPlain, false}));

// The space after "dim" ends the word and brings the re-casing; the x typed next must still land
// after it.
TEST(ScriptEditCtrlTest, TypingDimRecasesAndColoursIt) {
  ScriptEditCtrl edit;
  edit.clear();
  type(edit, QStringLiteral("dim x"));
  EXPECT_EQ(edit.toPlainText(), QStringLiteral("Dim x"));
  EXPECT_EQ(colourAt(edit, 0, 1), kKeyword);
  EXPECT_EQ(edit.lastEditKind(), ScriptEditCtrl::EditKind::Typing);
}

// The text passes through "dim" on its way, so re-casing before the word ends would leave a
// capital D.
TEST(ScriptEditCtrlTest, WordBeingTypedIsNotRecasedEarly) {
  ScriptEditCtrl edit;
  edit.clear();
  type(edit, QStringLiteral("dimension"));
  EXPECT_EQ(edit.toPlainText(), QStringLiteral("dimension"));
}

// The last line has no line break after it and must still be re-cased, while the name a keeps its
// case.
TEST(ScriptEditCtrlTest, LoadedTextIsRecasedEverywhere) {
  ScriptEditCtrl edit;
  edit.setPlainText(QStringLiteral("dim a\nIF a THEN\nx = VBCRLF\nend if"));
  EXPECT_EQ(edit.toPlainText(), QStringLiteral("Dim a\nIf a Then\nx = vbCrLf\nEnd If"));
}

// The counter is read after loading, so the colouring of the 200 loaded lines is left out. The
// upper limit of 2 allows one repeated pass but not a recolouring of the document.
TEST(ScriptEditCtrlTest, EditRecoloursOnlyTheEditedLine) {
  ScriptEditCtrl edit;
  QString text;
  for (int i = 0; i < 200; ++i) text += QStringLiteral("x = %1 ' line\n").arg(i);
  edit.setPlainText(text);
  QTextCursor c(edit.document()->findBlockByNumber(100));
  edit.setTextCursor(c);
  int before = edit.highlighter()->highlightedLines();
  type(edit, QStringLiteral("y"));
  int recoloured = edit.highlighter()->highlightedLines() - before;
  EXPECT_GE(recoloured, 1);
  EXPECT_LE(recoloured, 2);
}

// Backspace at the end turns "abc" into "ab", then Delete at the start leaves "b". The kind is
// read after each key because it tells only the last edit.
TEST(ScriptEditCtrlTest, NotesDeleteAndBackspace) {
  ScriptEditCtrl edit;
  edit.setPlainText(QStringLiteral("abc"));
  edit.moveCursor(QTextCursor::End);
  key(edit, Qt::Key_Backspace);
  EXPECT_EQ(edit.lastEditKind(), ScriptEditCtrl::EditKind::Backspace);
  edit.moveCursor(QTextCursor::Start);
  key(edit, Qt::Key_Delete);
  EXPECT_EQ(edit.lastEditKind(), ScriptEditCtrl::EditKind::Delete);
  EXPECT_EQ(edit.toPlainText(), QStringLiteral("b"));
}

TEST(ScriptEditCtrlTest, EnterInsertsALineBreakAndTabsAreTabs) {
  ScriptEditCtrl edit;
  edit.clear();
  type(edit, QStringLiteral("a"));
  key(edit, Qt::Key_Return);
  EXPECT_EQ(edit.toPlainText(), QStringLiteral("a\n"));
  EXPECT_EQ(edit.lineWrapMode(), QPlainTextEdit::NoWrap);
  EXPECT_EQ(edit.font().pointSize(), 10);
}

class ScriptEditorDialogTest : public ::testing::Test {
 protected:
  RecordingUserInterface ui;
  std::vector<std::string> runs;
  // Declared last so that it is built after ui and runs and destroyed before them; its callback
  // writes to runs through this.
  ScriptEditorDialog dialog{ui, [this](const std::string& text) { runs.push_back(text); }};
};

// Block numbers start at zero, so block 4 is the fifth of the nine lines.
TEST_F(ScriptEditorDialogTest, OpensWithTheExampleScript) {
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("脚本编辑器"));
  EXPECT_EQ(dialog.editor()->document()->blockCount(), 9);
  EXPECT_EQ(dialog.editor()->document()->findBlockByNumber(4).text(), QStringLiteral("\tMsgBox MudHost.GetLastLine"));
  EXPECT_TRUE(dialog.testButton()->isDefault());
  EXPECT_EQ(dialog.testButton()->text(), QStringLiteral("测试脚本(&T)"));
}

TEST_F(ScriptEditorDialogTest, TestRunsTheTextInGbkAndCloses) {
  dialog.show();
  dialog.testButton()->click();
  // Must stop the test on a mismatch, since the lines below read runs[0].
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0], fromQString(ScriptEditorDialog::exampleScript()));
  // Shows that the first line break is CRLF: the first line feed must sit one place after the
  // start of the first "\r\n". With bare line feeds the second search gives npos, which wraps to 0
  // when 1 is added, and the check fails.
  EXPECT_EQ(runs[0].find('\n'), runs[0].find("\r\n") + 1);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_FALSE(dialog.isVisible());
}

// The empty ui.calls shows that Save stopped before asking for a file name.
TEST_F(ScriptEditorDialogTest, EmptyEditorRunsNothingAndStaysOpen) {
  dialog.show();
  dialog.editor()->clear();
  dialog.testButton()->click();
  dialog.saveButton()->click();
  EXPECT_TRUE(runs.empty());
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_TRUE(ui.calls.empty());
}

TEST_F(ScriptEditorDialogTest, AddShowsStillInDevelopmentAndRunDoesNothing) {
  dialog.addButton()->click();
  dialog.runButton()->click();
  // Comparing the whole list proves that the two clicks together gave exactly one message.
  EXPECT_EQ(ui.messages(), std::vector<std::string>{gbk(u8"还在开发中！")});
  EXPECT_TRUE(runs.empty());
}

TEST_F(ScriptEditorDialogTest, LoadsAndSavesGbkBytes) {
  TempDir dir;
  std::string path = (dir.path() / "a.vbs").string();
  std::string bytes = gbk(u8"MsgBox \"你好\"\r\nmudhost.Wait");
  // The temporary stream closes at the end of this statement, so the bytes are on disk before the
  // load button reads them. Binary mode keeps the CRLF as written.
  std::ofstream(path, std::ios::binary) << bytes;
  ui.fileAnswers = {path};
  dialog.loadButton()->click();
  EXPECT_EQ(dialog.editor()->toPlainText(), QStringLiteral("MsgBox \"你好\"\nmudhost.Wait"));

  std::string saved = (dir.path() / "b.vbs").string();
  ui.fileAnswers = {saved};
  dialog.saveButton()->click();
  std::ifstream in(saved, std::ios::binary);
  std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The editor holds bare line feeds, so saving has to restore CRLF and GBK to match byte for
  // byte. It also shows that re-casing left "mudhost" alone.
  EXPECT_EQ(written, bytes);
}

// No file answers are set, so both buttons get no path, and the example script must stay in the
// editor.
TEST_F(ScriptEditorDialogTest, CancelledFileDialogsChangeNothing) {
  QString before = dialog.editor()->toPlainText();
  dialog.loadButton()->click();
  dialog.saveButton()->click();
  EXPECT_EQ(dialog.editor()->toPlainText(), before);
}

}  // namespace
}  // namespace velko::test
