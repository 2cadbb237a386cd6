// The chat window offscreen: receive mode shows the record and its reply
// turns the same window into send mode; an empty text is refused; the send
// goes out as "ctell" (Ctrl+Enter as the first button) and the window goes;
// the history pane; the emote list and its pictures; the sender's picture.
#include "protocol/ui/chat_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QMovie>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTextEdit>
#include <fstream>

#include "common/text_codec.h"
#include "protocol/chat_fakes.h"
#include "protocol/chat_history.h"
#include "protocol/ui/chat_pictures.h"
#include "protocol/ui/qt_chat_windows.h"
#include "sites/site_record.h"
#include "support/manual_scheduler.h"
#include "support/recording_ui.h"
#include "support/temp_dir.h"

namespace velko {
namespace {

using Log = std::vector<std::string>;

// Opens real chat windows on recording collaborators and follows them from the record they are
// given to the command they send, the history they keep and their deletion. The collaborators
// share one log, and a record is a string of key=value fields that chooses the peer, text, emote
// and picture. Each window gets its own hand-moved scheduler, so delayed closing and animation
// happen only when a test advances the clock. Windows delete themselves, so the tests hold them in
// QPointer and run the deferred deletes before they check that a window is gone.
std::string pngBytes(int size) {
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes.toStdString();
}

// A 1 x 1 GIF of two frames, red then blue, built by hand.
std::string twoFrameGif() {
  // The lengths are given because the data holds zero bytes; without them the string would end at
  // the first one.
  const std::string frame = std::string("\x21\xF9\x04\x00\x0A\x00\x00\x00", 8) +
                            std::string("\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00", 10);
  // The same frame header serves both pictures, and only the data after it differs.
  return std::string("GIF89a\x01\x00\x01\x00\x80\x00\x00", 13) + std::string("\xFF\x00\x00\x00\x00\xFF", 6) +
         frame + std::string("\x02\x02\x44\x01\x00", 5) + frame + std::string("\x02\x02\x4C\x01\x00", 5) + ";";
}

struct ChatWindowTest : ::testing::Test {
  // The folder must be declared before the icons and the history, which take its path, and the
  // context after everything it is built from.
  test::TempDir home;
  test::CallLog log;
  test::RecordingCommands commands{log};
  test::RecordingUserInterface ui;
  test::RecordingPlayers players{log};
  test::FolderIcons icons{log, home.path()};
  SiteRecord site;
  ChatHistory history{site, home.path(), test::SteppingClock{}};
  ChatContext context{commands, ui, players, history, icons, site};
  test::ManualScheduler* clock = nullptr;

  ChatWindowTest() {
    site.user.set("hero");
    site.title.set("xyj");
    // Gives picture 0 to the records with icon=0. A number without a file makes the window ask for
    // a download, which would add a line to the log, as 901 does further down.
    icons.place(0, pngBytes(32));
  }
  // The result turns null by itself when the window is deleted, which is how the tests see that it
  // went.
  QPointer<ChatWindow> open(ChatMode mode, const std::string& record) {
    auto scheduler = std::make_unique<test::ManualScheduler>();
    // The scheduler belongs to the window just opened. Opening another one redirects the clock to
    // it, and the pointer must not be used once that window is deleted.
    clock = scheduler.get();
    auto* window = new ChatWindow(context, mode, record, std::move(scheduler));
    window->show();
    return window;
  }
  // Returns the log and leaves it empty, so the next check sees only what happened since.
  Log take() { return std::exchange(log, {}); }
  // deleteLater acts when the event loop takes up its event; no loop runs in these tests, so the
  // event is delivered by hand.
  static void runDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
  static void ctrlEnter(QWidget* target) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::ControlModifier);
    QApplication::sendEvent(target, &press);
  }
};

TEST_F(ChatWindowTest, TheReplyTurnsTheReceivingWindowIntoASendingOneInPlace) {
  // "$$" in the talk field stands for a line break, as the text shown below proves.
  QPointer<ChatWindow> window = open(ChatMode::Receive, "name=" + gbk(u8"张三") + ";ID=zhang;talk=hi$$there;");
  EXPECT_FALSE(window->isModal());
  EXPECT_EQ(window->windowTitle(), QStringLiteral("查看消息"));
  EXPECT_EQ(window->peerBox()->title(), QStringLiteral("来自"));
  EXPECT_TRUE(window->messageEdit()->isReadOnly());
  EXPECT_EQ(window->messageEdit()->toPlainText(), QStringLiteral("hi\nthere"));
  EXPECT_EQ(window->buttonRow(), (QList<QPushButton*>{window->firstButton(), window->nextButton(),
                                                      window->historyButton(), window->lastButton()}));
  EXPECT_EQ(window->firstButton()->text(), QStringLiteral("(&R)回 复"));
  EXPECT_EQ(window->historyButton()->text(), QStringLiteral("(&H)聊天记录"));
  EXPECT_EQ(window->lastButton()->text(), QStringLiteral("(&C)关 闭"));
  EXPECT_FALSE(window->nextButton()->isEnabled());
  // Opening a received message already stores it in the history, under both name and id.
  EXPECT_EQ(take(), (Log{"history " + gbk(u8"张三") + "/zhang"}));

  window->firstButton()->click();
  ASSERT_TRUE(window);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->windowTitle(), QStringLiteral("发送消息"));
  EXPECT_EQ(window->peerBox()->title(), QStringLiteral("发给"));
  EXPECT_FALSE(window->messageEdit()->isReadOnly());
  EXPECT_TRUE(window->messageEdit()->toPlainText().isEmpty());
  EXPECT_EQ(window->firstButton()->text(), QStringLiteral("发送消息"));
  EXPECT_EQ(window->lastButton()->text(), QStringLiteral("取消发送"));
  // In send mode the next button drops out of the row and the first button moves behind the
  // history button.
  EXPECT_EQ(window->buttonRow(),
            (QList<QPushButton*>{window->historyButton(), window->firstButton(), window->lastButton()}));
  // The reply only changes the mode; nothing is sent or stored until the user sends.
  EXPECT_TRUE(log.empty());
  window->close();
}

TEST_F(ChatWindowTest, AnEmptyTextIsRefusedAndTheWindowStays) {
  QPointer<ChatWindow> window = open(ChatMode::Send, "name=z;ID=zhang;icon=0;string=;");
  EXPECT_EQ(window->firstButton()->text(), QStringLiteral("发送消息(&S)"));
  window->firstButton()->click();
  EXPECT_EQ(ui.messages(), (std::vector<std::string>{gbk(u8"不可以发送空信息")}));
  EXPECT_TRUE(log.empty());
  // Ten times the delay after which a sent message's window is gone, so a close scheduled by
  // mistake would show here.
  clock->advance(1000);
  runDeferredDeletes();
  ASSERT_TRUE(window);
  EXPECT_TRUE(window->isVisible());
  window->close();
}

TEST_F(ChatWindowTest, CtrlEnterSendsTheCtellCommandAndTheWindowGoes) {
  site.ownGender = 1;
  QPointer<ChatWindow> window = open(ChatMode::Send, "name=z;ID=zhang;icon=0;string=;");
  // The text holds a line break and both characters that structure a record, "=" and ";", so it
  // covers each replacement.
  window->messageEdit()->setPlainText(QStringLiteral("第一行\n1=1;"));
  window->emoteList()->setCurrentIndex(3);
  ctrlEnter(window->messageEdit());
  // The line break goes out as "$$", and the typed "=" and ";" as their full-width forms, so they
  // cannot be taken for the end of a key or a field. The plain ";" at the very end closes the talk
  // field.
  EXPECT_EQ(take(), (Log{"send ctell zhang emote=3;mail=" + gbk(u8"没有") + ";sex=" + gbk(u8"男") + ";talk=" +
                         gbk(u8"第一行") + "$$1" + gbk(u8"＝") + "1" + gbk(u8"；") + ";"}));
  // The window is minimised at once but deleted only after the clock has moved and the deferred
  // delete has run.
  EXPECT_TRUE(window->isMinimized());
  clock->advance(100);
  runDeferredDeletes();
  EXPECT_FALSE(window);
  // The history keeps the text as typed, with plain "=" and ";" and the line break as CR LF, not
  // the form that was sent.
  EXPECT_NE(history.ReadChatHistory("zhang").find(gbk(u8"第一行") + "\r\n1=1;"), std::string::npos);
}

TEST_F(ChatWindowTest, TheHistoryPaneMakesTheWindowTallerAndShowsTheNewestFirst) {
  // Written in the order older, newer, so the position check below fails if the pane shows the
  // file's own order.
  history.AppendChatHistory("zhang", "z", "older", false);
  history.AppendChatHistory("zhang", "z", "two$$lines", true);
  QPointer<ChatWindow> window = open(ChatMode::Send, "name=z;ID=zhang;");
  const int height = window->height();
  window->historyButton()->click();
  EXPECT_TRUE(window->historyEdit()->isVisible());
  EXPECT_TRUE(window->historyEdit()->isReadOnly());
  // The pane adds its height to the window instead of taking room from the text, and hiding it
  // gives exactly that height back.
  EXPECT_EQ(window->height(), height + ChatWindow::kHistoryHeight);
  const QString shown = window->historyEdit()->toPlainText();
  EXPECT_TRUE(shown.contains(QStringLiteral("说:two\nlines")));
  EXPECT_LT(shown.indexOf(QStringLiteral("two")), shown.indexOf(QStringLiteral("older")));
  window->historyButton()->click();
  EXPECT_FALSE(window->historyEdit()->isVisible());
  EXPECT_EQ(window->height(), height);
  window->close();
}

TEST_F(ChatWindowTest, TheEmoteListHoldsSeventeenEntriesWithSixteenDistinctPictures) {
  QPointer<ChatWindow> window = open(ChatMode::Receive, "name=z;ID=z;talk=hi;emote=3;");
  QComboBox* list = window->emoteList();
  // Sixteen emotes plus the heading at index 0, which has no picture. List positions are therefore
  // one higher than picture numbers.
  ASSERT_EQ(list->count(), 17);
  EXPECT_EQ(list->itemText(0), QStringLiteral("===表情==="));
  EXPECT_EQ(list->itemText(16), QStringLiteral("反对"));
  EXPECT_EQ(list->currentIndex(), 14);
  EXPECT_EQ(list->currentText(), QStringLiteral("哈哈"));
  EXPECT_TRUE(list->itemIcon(0).isNull());
  QSet<QByteArray> pictures;
  for (int i = 0; i < kEmotePictureCount; ++i) {
    const QImage image = emotePicture(i).toImage();
    EXPECT_EQ(image.size(), QSize(16, 16));
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0) << i;  // the corners are transparent
    // Copies the raw pixels, since the image ends with the round. Equal pictures would fall
    // together in the set and make its size smaller than the count.
    pictures.insert(QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()));
  }
  EXPECT_EQ(pictures.size(), kEmotePictureCount);
  // The record's emote 3 is picture 2: the window's icon, and shown enlarged.
  EXPECT_EQ(window->windowIcon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32),
            emotePicture(2).toImage().convertToFormat(QImage::Format_ARGB32));
  EXPECT_TRUE(window->emotePictureLabel()->isVisible());
  window->close();
}

TEST_F(ChatWindowTest, TheSendersPictureAsksForItsProfileAndAMissingOneIsFetched) {
  icons.place(42, pngBytes(16));
  icons.place(43, pngBytes(40));
  // The leading zeros are padding: 00042 finds the picture placed as 42.
  QPointer<ChatWindow> shown = open(ChatMode::Send, "name=z;ID=zhang;icon=00042;");
  EXPECT_TRUE(shown->senderPicture()->isVisible());
  EXPECT_EQ(shown->senderPicture()->pixmap().size(), QSize(16, 16));
  // A release without a press before it is enough to ask for the profile.
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(shown->senderPicture(), &release);
  shown->hotButton()->click();
  EXPECT_EQ(take(), (Log{"send qqinfo zhang", "hot z(zhang)/42"}));

  // A picture of 40 x 40 is present but too large: it is hidden, and no download is asked for,
  // since the log below holds only the missing 901.
  QPointer<ChatWindow> tooBig = open(ChatMode::Send, "name=z;ID=zhang;icon=00043;");
  EXPECT_FALSE(tooBig->senderPicture()->isVisible());
  QPointer<ChatWindow> missing = open(ChatMode::Send, "name=z;ID=zhang;icon=00901;");
  EXPECT_EQ(take(), (Log{"download 901"}));
  EXPECT_TRUE(missing->senderPicture()->isVisible());  // the placeholder meanwhile
  for (ChatWindow* window : {shown.data(), tooBig.data(), missing.data()}) window->close();
}

TEST_F(ChatWindowTest, AnAnimatedPictureShowsItsNextFrameEachSecond) {
  icons.place(2160, twoFrameGif());
  QPointer<ChatWindow> window = open(ChatMode::Send, "name=z;ID=zhang;icon=02160;");
  QMovie* movie = window->senderPicture()->movie();
  // Fatal, because the next lines use the pointer.
  ASSERT_NE(movie, nullptr);
  EXPECT_EQ(movie->currentFrameNumber(), 0);
  // The frame changes with the hand-moved clock, one per 1000 ms, and the second step wraps from
  // frame 1 back to 0.
  clock->advance(1000);
  EXPECT_EQ(movie->currentFrameNumber(), 1);
  clock->advance(1000);
  EXPECT_EQ(movie->currentFrameNumber(), 0);
  window->close();
}

TEST_F(ChatWindowTest, TheCloseButtonAndEscSendNothingAndDeleteTheWindow) {
  QPointer<ChatWindow> closed = open(ChatMode::Receive, "name=z;ID=zhang;talk=hi;");
  QPointer<ChatWindow> escaped = open(ChatMode::Send, "name=z;ID=zhang;");
  // Drops what opening the windows logged, so the empty log at the end speaks only of the two ways
  // of closing.
  take();
  closed->lastButton()->click();
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  // Esc goes to the text field, where the keyboard focus would be, and must still close the
  // window.
  QApplication::sendEvent(escaped->messageEdit(), &esc);
  runDeferredDeletes();
  EXPECT_FALSE(closed);
  EXPECT_FALSE(escaped);
  EXPECT_TRUE(log.empty());
}

TEST_F(ChatWindowTest, ThePlayerListsOpenAWindowForWritingAndTheQueueOneForReading) {
  QtChatWindows windows(context, nullptr);
  // The call through the base takes only a record and opens for writing; the window class's own
  // openChat is also given the mode.
  ChatOpener& opener = windows;
  opener.openChat("name=z;ID=zhang;icon=0;string=;");
  QPointer<ChatWindow> writing = windows.lastOpened();
  ASSERT_TRUE(writing);
  EXPECT_EQ(writing->model().mode(), ChatMode::Send);
  EXPECT_TRUE(writing->isWindow());
  windows.openChat(ChatMode::Receive, "name=z;ID=zhang;talk=hi;");
  QPointer<ChatWindow> reading = windows.lastOpened();
  EXPECT_EQ(reading->model().mode(), ChatMode::Receive);
  EXPECT_TRUE(writing);  // each window on its own
  writing->close();
  reading->close();
  runDeferredDeletes();
  // After the last window is deleted this gives null and not a stale pointer.
  EXPECT_FALSE(windows.lastOpened());
}

}  // namespace
}  // namespace velko

namespace velko {
namespace {

// Returns whatever view the test has set and counts the requests, so a test can change the view
// between two windows.
struct FixedBanner : ChatBanner {
  ChatBannerView view;
  int asked = 0;
  ChatBannerView banner() override {
    ++asked;
    return view;
  }
};

TEST_F(ChatWindowTest, TheBannerShowsItsPictureAndAMissingPictureShowsNone) {
  FixedBanner banner;
  // The context holds a plain pointer to this local object, so it is set before the first window
  // opens, and both windows are deleted before the test body ends.
  context.banner = &banner;
  banner.view.picture = home.path() / "banner.gif";
  banner.view.address = "http://127.0.0.1:6717/";
  // Binary mode keeps the bytes unchanged, and the temporary stream closes the file before the
  // window reads it.
  std::ofstream(banner.view.picture, std::ios::binary) << twoFrameGif();
  QPointer<ChatWindow> shown = open(ChatMode::Send, "name=" + gbk(u8"张三") + ";ID=zhang;icon=0;string=;");
  ASSERT_NE(shown->bannerLabel(), nullptr);
  ASSERT_NE(shown->bannerLabel()->movie(), nullptr);
  EXPECT_TRUE(shown->bannerLabel()->movie()->isValid());
  // One window asks for its banner once and does not ask again while it is built.
  EXPECT_EQ(banner.asked, 1);

  banner.view.picture = home.path() / "missing.gif";
  QPointer<ChatWindow> without = open(ChatMode::Send, "name=" + gbk(u8"张三") + ";ID=zhang;icon=0;string=;");
  // Without a readable picture there is no label at all, rather than an empty one.
  EXPECT_EQ(without->bannerLabel(), nullptr);
  // A direct delete takes effect at once, without the deferred step the other tests need.
  delete shown.data();
  delete without.data();
}

}  // namespace
}  // namespace velko
