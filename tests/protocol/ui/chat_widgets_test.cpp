// The small widgets of the instant messages offscreen: the indicator blinks
// and stops and reports a double-click; the say-to dialog refuses an empty
// text and sends a tell without echo; the sound is silent without a file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <fstream>

#include "common/text_codec.h"
#include "platform/roles/command_input_control.h"
#include "protocol/chat_fakes.h"
#include "protocol/ui/message_indicator.h"
#include "protocol/ui/qt_sound_player.h"
#include "protocol/ui/say_to_dialog.h"
#include "support/manual_scheduler.h"
#include "support/recording_ui.h"
#include "support/temp_dir.h"

namespace velko {
namespace {

using Log = std::vector<std::string>;

class RecordingInput : public CommandInputControl {
 public:
  explicit RecordingInput(test::CallLog& log) : m_log(log) {}
  void focusInput() override { m_log.push_back("focus"); }
  void append(const std::string& text) override { m_log.push_back("append " + text); }
  void replace(const std::string& text) override { m_log.push_back("replace " + text); }
  void pasteAtCaret() override { m_log.push_back("paste"); }

 private:
  test::CallLog& m_log;
};

TEST(MessageIndicatorTest, BlinksUntilStoppedAndReportsADoubleClick) {
  auto scheduler = std::make_unique<test::ManualScheduler>();
  // The pointer is taken before the scheduler moves into the indicator and is used only while the
  // indicator lives.
  test::ManualScheduler* clock = scheduler.get();
  MessageIndicator indicator(std::move(scheduler));
  indicator.show();
  EXPECT_EQ(indicator.size(), QSize(16, 16));
  const QImage quiet = indicator.grab().toImage();

  indicator.control().startBlinking();
  clock->advance(500);
  EXPECT_EQ(indicator.blink().picture(), 1);
  const QImage lit = indicator.grab().toImage();
  EXPECT_NE(lit, quiet);
  clock->advance(500);
  EXPECT_EQ(indicator.grab().toImage(), quiet);
  // This third step lights the picture again, so the stop is tested from the lit phase; from the
  // quiet one the image check would prove nothing.
  clock->advance(500);
  indicator.control().stopBlinking();
  EXPECT_FALSE(clock->isTimerActive(IndicatorBlink::kTimerId));
  EXPECT_EQ(indicator.grab().toImage(), quiet);

  int doubleClicks = 0;
  QObject::connect(&indicator, &MessageIndicator::doubleClicked, [&] { ++doubleClicks; });
  QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(8, 8), QPointF(8, 8), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(&indicator, &click);
  EXPECT_EQ(doubleClicks, 1);
}

struct SayToDialogTest : ::testing::Test {
  // The log comes first because the two recorders refer to it, and the dialog last because it is
  // given all of them.
  test::CallLog log;
  test::RecordingCommands commands{log};
  RecordingInput input{log};
  test::RecordingUserInterface ui;
  SayToDialog dialog{gbk(u8"张三"), commands, input, ui};
};

TEST_F(SayToDialogTest, NamesThePlayerAndRefusesAnEmptyText) {
  EXPECT_TRUE(dialog.isModal());
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("对: 张三 说话"));
  EXPECT_EQ(dialog.prompt()->text(), QStringLiteral("在下面写你对: 张三 要说的话"));
  EXPECT_EQ(dialog.sendButton()->text(), QStringLiteral("发送(&S)"));
  dialog.show();
  dialog.sendButton()->click();
  EXPECT_EQ(ui.messages(), (std::vector<std::string>{gbk(u8"发送内容不能为空!")}));
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(dialog.isVisible());
}

TEST_F(SayToDialogTest, SendsATellOnOneLineWithoutEchoAndHandsBackTheInput) {
  dialog.show();
  // The line break must turn into a space, so that "quit" stays part of the tell and does not
  // become a line of its own.
  dialog.textEdit()->setPlainText(QStringLiteral("你好\nquit"));
  dialog.sendButton()->click();
  EXPECT_EQ(log, (Log{"send tell " + gbk(u8"张三") + " " + gbk(u8"你好") + " quit", "focus"}));
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_FALSE(dialog.isVisible());
}

TEST_F(SayToDialogTest, HoldsAtMost500Characters) {
  // This character takes one UTF-16 unit, so QString's size equals the number of characters: 600
  // go in and the limit remains.
  dialog.textEdit()->setPlainText(QString(600, QChar(0x4F60)));
  EXPECT_EQ(dialog.textEdit()->toPlainText().size(), SayToDialog::kMaxCharacters);
}

TEST(QtSoundPlayerTest, AMissingOrBrokenFileIsSilence) {
  test::TempDir home;
  QtSoundPlayer sound;
  sound.playWav(home.path() / "wav" / "qmsg.wav");
  std::filesystem::create_directories(home.path() / "wav");
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // player opens the file.
  std::ofstream(home.path() / "wav" / "qmsg.wav") << "not a sound";
  sound.playWav(home.path() / "wav" / "qmsg.wav");
  // Lets events already queued by the player run before the test ends. Nothing is compared; the
  // test passes by getting through both calls.
  QCoreApplication::processEvents();
  SUCCEED();
}

}  // namespace
}  // namespace velko
