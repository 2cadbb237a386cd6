// The command input box, the key filter on real key events, the dialogs and
// the direction pad's buttons.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstring>
#include <memory>
#include <new>

#include "commands/function_keys.h"
#include "commands/interpreter_rig.h"
#include "commands/key_preprocessor.h"
#include "commands/quick_commands.h"
#include "commands/ui/command_input_box.h"
#include "commands/ui/command_key_filter.h"
#include "commands/ui/direction_pad_widget.h"
#include "commands/ui/formatted_send_dialog.h"
#include "commands/ui/function_key_dialog.h"
#include "common/ini_file.h"
#include "support/temp_dir.h"

namespace velko {
namespace {

using Script = std::vector<std::string>;

// A frame window with the real input box and the key filter on the application.
struct FrameRig {
  // Members are built in declaration order: keys needs rig and macros, and filter needs keys and
  // frame. Sitting on the application, the filter sees key events for widgets of every window, so
  // it is also given the frame. Waiting for the active window matters because the tests then ask
  // QApplication for the focus widget, which is null while no window is active.
  FrameRig() {
    frame.setCentralWidget(&box);
    rig.interpreter.setInput(&box);
    keys.setFormattedSend([this] { ++formattedSends; });
    qApp->installEventFilter(&filter);
    frame.resize(600, 120);
    frame.show();
    frame.activateWindow();
    box.setFocus();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&frame));
  }
  // The main window took ownership of box in setCentralWidget, while box is a plain member here.
  // Taking it back leaves its destruction to the rig alone.
  ~FrameRig() {
    qApp->removeEventFilter(&filter);
    frame.takeCentralWidget();
  }
  test::InterpreterRig rig;
  FunctionKeys macros;
  KeyPreprocessor keys{rig.interpreter, macros, rig.frame, rig.frame};
  QMainWindow frame;
  CommandInputBox box;
  CommandKeyFilter filter{keys, &frame};
  int formattedSends = 0;
};

TEST(CommandInputBoxTest, ShowsTheHistoryAndReturnsGbk) {
  CommandInputBox box;
  CommandHistory history(true);
  history.add("\xc4\xcf");  // 南
  history.add("look");
  box.showHistory(history);
  EXPECT_EQ(box.count(), 2);
  EXPECT_EQ(box.itemText(0), QStringLiteral("南"));
  // With true the newest command is shown and selected, so the next key typed replaces it.
  EXPECT_EQ(box.text(), "look");
  EXPECT_EQ(box.lineEdit()->selectedText(), QStringLiteral("look"));

  // With false the text is empty, yet the box counts two rows after a single add, one more than
  // the commands added.
  CommandHistory cleared(false);
  cleared.add("look");
  box.showHistory(cleared);
  EXPECT_EQ(box.text(), "");
  EXPECT_EQ(box.count(), 2);
  box.setText("\xb1\xb1");
  EXPECT_EQ(box.currentText(), QStringLiteral("北"));
}

TEST(CommandInputBoxTest, FollowsTheFrameWidthLessTheButtons) {
  QWidget frame;
  frame.resize(500, 50);
  CommandInputBox box(&frame);
  frame.show();
  box.followFrameWidth(&frame);
  // The box stays 76 pixels narrower than the frame: 500 - 76 = 424. The later resize to 300 gives
  // 224 with no second call to followFrameWidth.
  EXPECT_EQ(box.width(), 424);
  frame.resize(300, 50);
  EXPECT_EQ(box.width(), 224);
}

TEST(KeyFilterTest, KeypadDigitsWalkAndMainRowDigitsType) {
  FrameRig f;
  f.rig.site.numberPad = 1;
  QWidget* target = QApplication::focusWidget();
  ASSERT_NE(target, nullptr);
  QTest::keyClick(target, Qt::Key_8, Qt::KeypadModifier);
  // The modifiers decide the outcome: keypad 8 sends "n", Ctrl with keypad 2 sends "sd", and the 8
  // without KeypadModifier sends nothing and lands in the box.
  QTest::keyClick(target, Qt::Key_2, Qt::KeypadModifier | Qt::ControlModifier);
  QTest::keyClick(target, Qt::Key_8);
  EXPECT_EQ(f.rig.frame.sends(), (Script{"n", "sd!"}));
  EXPECT_EQ(f.box.text(), "8");
}

TEST(KeyFilterTest, EnterSendsTheBoxAndFunctionKeysQueue) {
  FrameRig f;
  f.macros.setText(3, "n;e");
  QWidget* target = QApplication::focusWidget();
  QTest::keyClicks(target, "look");
  QTest::keyClick(target, Qt::Key_Return);
  QTest::keyClick(target, Qt::Key_F3);
  // F12 has no macro text, so it must add nothing to the two recorded actions. Ctrl+Return
  // likewise sends no line but runs the formatted send callback, once.
  QTest::keyClick(target, Qt::Key_F12);
  QTest::keyClick(target, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(f.rig.actions(), (Script{"look!", "queue:n;e"}));
  EXPECT_EQ(f.formattedSends, 1);
  EXPECT_EQ(f.box.text(), "look");  // KeepLastline 1
  QTest::keyClick(target, Qt::Key_Escape);
  EXPECT_EQ(f.box.text(), "");
}

TEST(KeyFilterTest, APasswordIsTypedMaskedSentUnechoedAndLeavesTheBoxEmpty) {
  FrameRig f;
  QWidget* target = QApplication::focusWidget();
  QTest::keyClicks(target, "north");
  QTest::keyClick(target, Qt::Key_Return);

  // Captured by reference, so setting it to false further down changes the interpreter's answer
  // without another setPasswordMode. The mask of the box is separate state and is switched by its
  // own call each time.
  bool asking = true;
  f.rig.interpreter.setPasswordMode([&] { return asking; });
  f.box.setMasked(true);
  EXPECT_TRUE(f.box.masked());
  // "no" is deliberately the beginning of "north", the line just sent, so any completion from the
  // history would show up in the text.
  QTest::keyClicks(target, "no");
  EXPECT_EQ(f.box.text(), "no") << "nothing completed from the history";
  EXPECT_EQ(f.box.lineEdit()->echoMode(), QLineEdit::Password);
  EXPECT_NE(f.box.lineEdit()->displayText(), QStringLiteral("no"));
  QTest::keyClick(target, Qt::Key_Return);
  // The password is recorded without the "!" that "north" carries, and none of the rows of the box
  // may hold it afterwards.
  EXPECT_EQ(f.rig.frame.sends(), (Script{"north!", "no"}));
  EXPECT_EQ(f.box.text(), "");
  for (int i = 0; i < f.box.count(); ++i) EXPECT_NE(f.box.itemText(i), QStringLiteral("no"));

  asking = false;
  f.box.setMasked(false);
  EXPECT_FALSE(f.box.masked());
  EXPECT_EQ(f.box.lineEdit()->echoMode(), QLineEdit::Normal);
  QTest::keyClicks(target, "no");
  EXPECT_EQ(f.box.text(), "no") << "unmasked, still nothing completed";
}

TEST(KeyFilterTest, AShortLineThatBeginsAnEarlierOneIsSentAsTyped) {
  // Typed with real keys: a box that completed from its history would send the
  // earlier line again ("s" becoming "say hello").
  struct Case {
    const char* earlier;
    const char* typed;
  };
  // Each pair gets a new FrameRig, so its history holds just the one earlier line. For the first
  // pair the sends must be exactly "say hello!" and then "s!".
  for (const Case& c : {Case{"say hello", "s"}, Case{"eat", "e"}, Case{"look x", "l"}, Case{"wield sword", "wi"}}) {
    FrameRig f;
    QWidget* target = QApplication::focusWidget();
    QTest::keyClicks(target, c.earlier);
    QTest::keyClick(target, Qt::Key_Return);  // the line stays in the box, selected
    QTest::keyClicks(target, c.typed);
    EXPECT_EQ(f.box.text(), c.typed);
    QTest::keyClick(target, Qt::Key_Return);
    EXPECT_EQ(f.rig.frame.sends(), (Script{std::string(c.earlier) + "!", std::string(c.typed) + "!"})) << c.typed;
  }
}

TEST(KeyFilterTest, KeysOfOtherWindowsAreLeftAlone) {
  FrameRig f;
  // The same setting makes keypad 8 walk when the frame has the focus, so the empty list of sends
  // below is due to the other window and not to a disabled keypad.
  f.rig.site.numberPad = 1;
  QWidget other;
  QLineEdit* edit = new QLineEdit(&other);
  other.show();
  other.activateWindow();
  edit->setFocus();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  QTest::keyClick(edit, Qt::Key_8, Qt::KeypadModifier);
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_TRUE(f.rig.frame.sends().empty());
  EXPECT_EQ(edit->text(), QStringLiteral("8"));
}

TEST(FunctionKeyDialogTest, SaveThenCloseWritesTheFileAndGivesBackTheFocus) {
  test::TempDir dir;
  std::filesystem::path file = dir.path() / "key.ini";
  // Written before FunctionKeys is built from the file, so that the dialog has "old" to show for
  // F2, which is index 1 in a list that begins with F1.
  IniFile(file).writeString("HOTKEY", "F2", "old");
  FunctionKeys keys(file);
  FunctionKeyDialog dialog(keys);
  int closed = 0;
  dialog.setOnClosed([&] { ++closed; });
  dialog.prepare();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("设置快捷键"));
  EXPECT_EQ(dialog.keyChoice()->currentText(), QStringLiteral("F1"));
  dialog.keyChoice()->setCurrentIndex(1);
  EXPECT_EQ(dialog.commandField()->text(), QStringLiteral("old"));
  dialog.commandField()->setText(QStringLiteral("北;#2 南"));
  dialog.saveChosen();
  // saveChosen alone does not touch the file; closing through reject writes it. The text then
  // arrives as GBK bytes, while the field holds Unicode.
  EXPECT_EQ(IniFile(file).getString("HOTKEY", "F2", ""), "old");
  dialog.reject();
  EXPECT_EQ(IniFile(file).getString("HOTKEY", "F2", ""), "\xb1\xb1;#2 \xc4\xcf");
  EXPECT_EQ(closed, 1);

  // Changed without "保存" and closed: the old value stays; the dialog reopens on F2.
  dialog.prepare();
  EXPECT_EQ(dialog.keyChoice()->currentText(), QStringLiteral("F2"));
  dialog.commandField()->setText(QStringLiteral("lost"));
  dialog.reject();
  EXPECT_EQ(IniFile(file).getString("HOTKEY", "F2", ""), "\xb1\xb1;#2 \xc4\xcf");
}

TEST(DirectionPadWidgetTest, ButtonsFollowTheExitsAndSend) {
  test::InterpreterRig rig;
  DirectionPadWidget widget(rig.pad);
  EXPECT_TRUE(widget.button(PadButton::East)->isEnabled());
  rig.pad.SetRoomExits("northeast;");
  // "northeast" contains "east", so a plain substring search in the exits would wrongly leave East
  // enabled. Who is no direction and stays enabled whatever the exits are.
  EXPECT_FALSE(widget.button(PadButton::East)->isEnabled());
  EXPECT_TRUE(widget.button(PadButton::Northeast)->isEnabled());
  EXPECT_TRUE(widget.button(PadButton::Who)->isEnabled());
  EXPECT_EQ(widget.button(PadButton::Enter)->text(), QStringLiteral("进\n来"));
  // East has to be enabled again first, because click() on a disabled button does nothing.
  rig.pad.SetRoomExits("east;west;");
  widget.button(PadButton::East)->click();
  widget.button(PadButton::Look)->click();
  EXPECT_EQ(rig.frame.sends(), (Script{"e!", "look!"}));
}

// At exit the pad goes before its widget; the pad's memory is scribbled over
// as a freed block may be by then, so a widget reaching into it would crash.
TEST(DirectionPadWidgetTest, OutlivesThePadItShows) {
  test::InterpreterRig rig;
  // Placement new into a local buffer lets the test end the pad's life and still own the bytes it
  // overwrites. The order is the point: destroy the pad, scribble, and only then destroy the
  // widget, which is why the widget is held by a unique_ptr.
  alignas(DirectionPad) unsigned char storage[sizeof(DirectionPad)];
  auto* pad = new (storage) DirectionPad(rig.frame, rig.site);
  auto widget = std::make_unique<DirectionPadWidget>(*pad);
  pad->~DirectionPad();
  std::memset(storage, 0xA5, sizeof storage);
  widget.reset();
}

TEST(FormattedSendDialogTest, TheConfirmedLinesAreQueuedAsOneString) {
  test::InterpreterRig rig;
  QuickCommands quick(rig.frame, rig.frame, rig.frame, rig.ui, rig.interpreter, rig.pad);
  CommandInputBox box;
  rig.interpreter.setInput(&box);
  box.setText("n");
  // Queued before Run, because Run does not return until the modal dialog closes. The timer fires
  // inside the dialog's own event loop, finds the dialog as the active modal widget and accepts
  // it.
  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<FormattedSendDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->text(), QStringLiteral("n"));
    dialog->setText(QStringLiteral("n\ne\n#2 s"));
    dialog->accept();
  });
  FormattedSendDialog::Run(nullptr, box, quick);
  // The three lines are joined with ";" into a single queue entry, and the box receives the same
  // joined text in place of its "n".
  EXPECT_EQ(rig.actions(), (Script{"queue:n;e;#2 s"}));
  EXPECT_EQ(box.text(), "n;e;#2 s");
}

}  // namespace
}  // namespace velko
