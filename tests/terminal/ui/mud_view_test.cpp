#include "terminal/ui/mud_view.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <fstream>
#include <sstream>

#include "common/text_codec.h"
#include "platform/qt/qt_user_interface.h"
#include "platform/roles/command_input_control.h"
#include "common/settings_store.h"
#include "support/recording_ui.h"
#include "support/temp_dir.h"
#include "terminal/word_actions.h"

namespace velko {
namespace {

// What the view asks of the command input, in order: an appended text as
// itself, a replacing text as "<replace>" and it, the others as "<paste>" and "<focus>".
class InputCalls : public CommandInputControl {
 public:
  void focusInput() override { calls.push_back("<focus>"); }
  void append(const std::string& text) override { calls.push_back(text); }
  void replace(const std::string& text) override { calls.push_back("<replace>" + text); }
  void pasteAtCaret() override { calls.push_back("<paste>"); }
  std::vector<std::string> calls;
};

class MudViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings = std::make_unique<SettingsStore>(dir.path());
    // A face that is not installed: the CJK monospace fallback, at 16 pixels.
    settings->WriteProfileString("font", "facename", "Fixedsys");
  }
  CMudView& view() {
    if (!m_view) {
      m_view = std::make_unique<CMudView>(*settings, ui);
      m_view->resize(700, 420);
      m_view->show();
      QApplication::processEvents();
    }
    return *m_view;
  }
  void feed(const std::string& text) {
    view().AppendOutput(text, false, true);
    view().flushFrame();
  }
  // A full repaint of the view's present state.
  QImage shot() { return view().viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
  // What the window shows: the pixels that the frames (moved pixels and
  // partial paints) left in the window's backing store once the pending
  // paints are done. Only the paints run: the frame clock stays the test's.
  QImage onScreen() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    QWidget* port = view().viewport();
    const QPoint at = port->mapTo(port->window(), QPoint(0, 0));
    return port->screen()
        ->grabWindow(port->window()->winId(), at.x(), at.y(), port->width(), port->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
  }
  // The first row whose shown pixels differ from a full repaint; -1 when none.
  int firstStaleRow() {
    const QImage shown = onScreen();
    const QImage full = shot();
    if (shown.size() != full.size()) return -2;
    for (int y = 0; y < full.height(); ++y) {
      for (int x = 0; x < full.width(); ++x) {
        if (shown.pixel(x, y) != full.pixel(x, y)) return y / view().lineHeight();
      }
    }
    return -1;
  }
  // The pixels of cell (col, row) that are not the cell's background.
  std::set<QRgb> colours(const QImage& img, int col, int row, int cells = 1) {
    std::set<QRgb> out;
    const int cw = view().cellWidth();
    const int lh = view().lineHeight();
    for (int y = row * lh; y < (row + 1) * lh; ++y) {
      for (int x = col * cw; x < (col + cells) * cw; ++x) out.insert(img.pixel(x, y) & 0xFFFFFF);
    }
    return out;
  }
  int lastRow() { return view().scrollState().lastRow; }
  void mouse(QEvent::Type type, Qt::MouseButton button, int col, int row, Qt::MouseButtons held = Qt::NoButton) {
    const QPointF p(col * view().cellWidth() + 1, row * view().lineHeight() + 2);
    QMouseEvent e(type, p, view().viewport()->mapToGlobal(p), button, held | button, Qt::NoModifier);
    QApplication::sendEvent(view().viewport(), &e);
  }

  test::TempDir dir;
  std::unique_ptr<SettingsStore> settings;
  test::RecordingUserInterface ui;
  std::unique_ptr<CMudView> m_view;
};

constexpr QRgb rgb(int r, int g, int b) { return static_cast<QRgb>((r << 16) | (g << 8) | b); }

TEST_F(MudViewTest, FallbackFontGivesAnExactGrid) {
  EXPECT_EQ(view().normalFont().family(), QStringLiteral("Noto Sans Mono CJK SC"));
  EXPECT_EQ(view().cellWidth(), 8);
  EXPECT_GE(view().lineHeight(), 18);
  EXPECT_EQ(view().buffer().wrapWidth(), 80);  // "max_width" limits the wide window
}

TEST_F(MudViewTest, PaintsTheColoursOfTheTable) {
  feed("\033[31mMMMM\n\033[1;31mMMMM\n\033[0mMMMM\n\033[1;37mMMMM\n\033[44m    \033[0m");
  QImage img = shot();
  const int bottom = lastRow();
  auto red = colours(img, 1, bottom - 4);
  EXPECT_TRUE(red.count(rgb(192, 0, 0)));
  EXPECT_FALSE(red.count(rgb(255, 0, 0)));
  auto bright = colours(img, 1, bottom - 3);
  EXPECT_TRUE(bright.count(rgb(255, 0, 0)));
  auto plain = colours(img, 1, bottom - 2);
  EXPECT_TRUE(plain.count(rgb(192, 192, 192)));
  EXPECT_TRUE(plain.count(rgb(0, 0, 0)));
  EXPECT_TRUE(colours(img, 1, bottom - 1).count(rgb(255, 255, 255)));
  // The partial line: a blue background, exactly its four cells.
  EXPECT_EQ(colours(img, 0, bottom, 4), (std::set<QRgb>{rgb(0, 0, 192)}));
  EXPECT_EQ(colours(img, 4, bottom), (std::set<QRgb>{rgb(0, 0, 0)}));
}

TEST_F(MudViewTest, DefaultColoursComeFromTheSettings) {
  settings->WriteProfileString("windows", "textcolor", "65280");  // green
  settings->WriteProfileString("windows", "backcolor", "8388608");  // dark blue
  feed("MMMM");
  auto cell = colours(shot(), 0, lastRow());
  EXPECT_TRUE(cell.count(rgb(0, 255, 0)));
  EXPECT_TRUE(cell.count(rgb(0, 0, 128)));
}

TEST_F(MudViewTest, ChineseCharacterSpansTwoCells) {
  feed(gbk(u8"中") + "\033[32mM");
  QImage img = shot();
  const QRgb text = rgb(192, 192, 192);
  auto left = colours(img, 0, lastRow());
  auto right = colours(img, 1, lastRow());
  EXPECT_GT(left.size(), 2u);   // anti-aliased strokes in both halves
  EXPECT_GT(right.size(), 2u);
  EXPECT_TRUE(left.count(text) || right.count(text));
  EXPECT_TRUE(colours(img, 2, lastRow()).count(rgb(0, 192, 0)));  // the next byte in cell 2
}

TEST_F(MudViewTest, ColourChangeInsideAChineseCharacter) {
  // Grey on blue at the first byte, green on black from the second byte on.
  feed("\033[44m\xd6\033[0;32m\xd0M");
  QImage img = shot();
  const QRgb blue = rgb(0, 0, 192);
  for (int cell : {0, 1}) {
    auto c = colours(img, cell, lastRow());
    EXPECT_GT(c.size(), 2u) << "strokes in cell " << cell;
    EXPECT_TRUE(c.count(blue)) << "the first byte's background in cell " << cell;
    EXPECT_FALSE(c.count(rgb(0, 0, 0))) << "cell " << cell;
    // Grey blended into blue: red and green stay equal, never green alone.
    for (QRgb px : c) EXPECT_EQ(qRed(px), qGreen(px)) << "cell " << cell;
  }
  auto next = colours(img, 2, lastRow());
  EXPECT_TRUE(next.count(rgb(0, 192, 0)));
  EXPECT_TRUE(next.count(rgb(0, 0, 0)));
}

TEST_F(MudViewTest, BellBeepsOncePerByte) {
  feed("ding\007\007 dong\007\n");
  EXPECT_EQ(ui.beeps, 3);
  shot();
  EXPECT_EQ(ui.beeps, 3);
}

TEST_F(MudViewTest, RepaintsOncePerFrameWhateverTheReads) {
  view().flushFrame();
  const auto before = view().framesPainted();
  for (int i = 0; i < 500; ++i) view().AppendOutput("line " + std::to_string(i), true, true);
  EXPECT_EQ(view().framesPainted(), before);
  view().flushFrame();
  EXPECT_EQ(view().framesPainted(), before + 1);
  view().flushFrame();  // nothing new: no frame
  EXPECT_EQ(view().framesPainted(), before + 1);
  QImage img = shot();
  // The newest complete line sits just above the empty current row.
  EXPECT_TRUE(colours(img, 0, lastRow() - 1).count(rgb(192, 192, 192)));
  EXPECT_EQ(colours(img, 0, lastRow()), (std::set<QRgb>{rgb(0, 0, 0)}));
}

TEST_F(MudViewTest, FramesLeaveThePixelsOfAFullRepaint) {
  // A session's reads: two server lines in one read, each answered by the
  // echo of a trigger's command, a prompt left open and growing. The window
  // system paints between the frames, a frame's rows or a partial repaint
  // (an expose) after more text has arrived; after every painted frame the
  // window must show what a full repaint of the same state shows.
  enum class Ev { Text, Frame, Expose, Paint, Check };
  struct Step {
    Ev ev;
    std::string text;
  };
  const std::string echo = "\033[1;31m>kill rat\033[0m\n";
  std::vector<Step> script;
  for (int i = 0; i < 12; ++i) {
    const std::string n = std::to_string(i);
    const std::vector<Step> round = {
        {Ev::Text, "\033[33mA rat bites you " + n + ".\033[0m\nThe rat squeaks " + n + ".\n"},
        {Ev::Text, echo},
        {Ev::Frame, ""},
        {Ev::Text, echo},  // arrives before the window has painted the frame
        {Ev::Paint, ""},
        {Ev::Frame, ""},
        {Ev::Check, ""},
        {Ev::Text, "> "},
        {Ev::Expose, ""},
        {Ev::Paint, ""},
        {Ev::Frame, ""},
        {Ev::Check, ""},
        {Ev::Text, "You hit the rat " + n + " times.\n"},
        {Ev::Expose, ""},
        {Ev::Paint, ""},
        {Ev::Frame, ""},
        {Ev::Check, ""},
        {Ev::Text, "HP 100/100 "},
        {Ev::Frame, ""},
        {Ev::Text, "MP 50/50 "},
        {Ev::Paint, ""},
        {Ev::Frame, ""},
        {Ev::Check, ""},
    };
    script.insert(script.end(), round.begin(), round.end());
  }
  for (int i = 0; i < 30; ++i) view().AppendOutput("earlier line " + std::to_string(i), true, true);
  view().flushFrame();
  ASSERT_EQ(firstStaleRow(), -1);
  QWidget* port = view().viewport();
  for (std::size_t k = 0; k < script.size(); ++k) {
    switch (script[k].ev) {
      case Ev::Text: view().AppendOutput(script[k].text, false, true); break;
      case Ev::Frame: view().flushFrame(); break;
      case Ev::Expose: port->update(0, 0, port->width(), port->height() / 2); break;  // a menu closed over it
      case Ev::Paint: onScreen(); break;
      case Ev::Check: ASSERT_EQ(firstStaleRow(), -1) << "after step " << k; break;
    }
  }
}

TEST_F(MudViewTest, SelectionCopiesItsTextWhileLinesArrive) {
  // Lines that arrive between selecting and copying, with or without a frame
  // painted in between, and a selection made before the frame has shown them.
  struct Case {
    int linesBeforeSelecting;
    int linesAfterSelecting;
    bool frameBeforeCopy;
  };
  const Case cases[] = {{0, 1, false}, {0, 1, true}, {0, 3, true}, {2, 0, false}, {2, 2, true}};
  for (int i = 0; i < 5; ++i) view().AppendOutput("filler " + std::to_string(i), true, true);
  view().flushFrame();
  int k = 0;
  for (const Case& c : cases) {
    const std::string target = "pick" + std::to_string(k++);
    view().AppendOutput(target + " of this row", true, true);
    view().flushFrame();
    for (int i = 0; i < c.linesBeforeSelecting; ++i) view().AppendOutput("early line", true, true);
    // The row the target is shown on now: the last frame's.
    const int row = lastRow() - 1;
    mouse(QEvent::MouseButtonPress, Qt::LeftButton, 0, row);
    mouse(QEvent::MouseMove, Qt::NoButton, 5, row, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, Qt::LeftButton, 5, row);
    ASSERT_TRUE(view().selectionActive());
    for (int i = 0; i < c.linesAfterSelecting; ++i) {
      view().AppendOutput("delta line", true, true);
      if (c.frameBeforeCopy) view().flushFrame();
    }
    view().copySelection();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), target)
        << c.linesBeforeSelecting << " " << c.linesAfterSelecting << " " << c.frameBeforeCopy;
    view().flushFrame();
  }
}

TEST_F(MudViewTest, ResizingWhileScrolledBackReturnsToTheBottom) {
  for (int i = 0; i < 100; ++i) view().AppendOutput("x", true, true);
  QScrollBar* bar = view().verticalScrollBar();
  bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_EQ(view().scrollState().rowsFromBottom(), 3);
  EXPECT_FALSE(view().buffer().viewAtBottom());
  view().resize(600, 300);
  QApplication::processEvents();
  EXPECT_TRUE(view().scrollState().atBottom());
  EXPECT_TRUE(view().buffer().viewAtBottom());
}

TEST_F(MudViewTest, LinesArrivingWhileScrolledBackLeaveTheViewInPlace) {
  for (int i = 0; i < 100; ++i) view().AppendOutput("x", true, true);
  view().pageUp();
  const int anchor = view().buffer().anchor();
  for (int i = 0; i < 10; ++i) view().AppendOutput("y", true, true);
  EXPECT_EQ(view().buffer().anchor(), anchor);
  view().pageDown();
  view().pageDown();
  EXPECT_EQ(view().buffer().anchor(), view().buffer().head());
}

TEST_F(MudViewTest, DragSelectsAndCopies) {
  feed("first line\nsecond line\n");
  const int row = lastRow() - 2;
  mouse(QEvent::MouseButtonPress, Qt::LeftButton, 6, row);
  mouse(QEvent::MouseMove, Qt::NoButton, 6, row + 1, Qt::LeftButton);
  mouse(QEvent::MouseButtonRelease, Qt::LeftButton, 6, row + 1);
  ASSERT_TRUE(view().selectionActive());
  // The selected cells are shown inverted.
  EXPECT_TRUE(colours(shot(), 8, row).count(rgb(255, 255, 255)));
  view().copySelection();
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("line\nsecond"));
  EXPECT_FALSE(view().selectionActive());
}

TEST_F(MudViewTest, RightButtonCopiesAndPastesOnlyASelection) {
  InputCalls input;
  const std::vector<std::string>& inserted = input.calls;
  MudViewCallbacks cb;
  cb.commandInput = &input;
  view().setCallbacks(cb);
  QApplication::clipboard()->setText(QStringLiteral("keep me"));
  feed("abcdef\n");
  const int row = lastRow() - 1;
  mouse(QEvent::MouseButtonPress, Qt::RightButton, 2, row);
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("keep me"));
  EXPECT_TRUE(inserted.empty());
  mouse(QEvent::MouseButtonPress, Qt::LeftButton, 1, row);
  mouse(QEvent::MouseMove, Qt::NoButton, 4, row, Qt::LeftButton);
  mouse(QEvent::MouseButtonRelease, Qt::LeftButton, 4, row);
  mouse(QEvent::MouseButtonPress, Qt::RightButton, 2, row);
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("bcd"));
  ASSERT_EQ(inserted.size(), 1u);
  EXPECT_EQ(inserted[0], "<paste>");
}

TEST_F(MudViewTest, ClicksOnWords) {
  std::vector<std::string> sent;
  InputCalls input;
  const std::vector<std::string>& inserted = input.calls;
  std::vector<std::string> sayTo;
  MudViewCallbacks cb;
  cb.sendCommand = [&](const std::string& t, bool echo) {
    EXPECT_FALSE(echo);
    sent.push_back(t);
  };
  cb.commandInput = &input;
  cb.openSayTo = [&](const std::string& t) { sayTo.push_back(t); };
  view().setCallbacks(cb);
  feed(gbk(u8"一把") + "(Sword)\n\033[1;33m[Zhang]\033[0m says hi\n(a,b)\n");
  const int row = lastRow() - 3;
  mouse(QEvent::MouseButtonPress, Qt::LeftButton, 6, row);
  EXPECT_EQ(sent, (std::vector<std::string>{"get sword"}));
  mouse(QEvent::MouseMove, Qt::NoButton, 3, row + 1);
  EXPECT_EQ(view().hoverWord(), (HoverWord{WordKind::Bracket, "zhang"}));
  EXPECT_EQ(view().viewport()->cursor().shape(), Qt::PointingHandCursor);
  mouse(QEvent::MouseButtonPress, Qt::LeftButton, 3, row + 1);
  EXPECT_EQ(inserted, (std::vector<std::string>{"tell zhang "}));
  mouse(QEvent::MouseButtonDblClick, Qt::LeftButton, 3, row + 1);
  EXPECT_EQ(sayTo, (std::vector<std::string>{"zhang"}));
  view().runWordCommand(WordCommand::Finger);
  EXPECT_EQ(sent.back(), "finger zhang");
  mouse(QEvent::MouseMove, Qt::NoButton, 2, row + 2);
  EXPECT_TRUE(view().hoverWord().word.empty());
  EXPECT_EQ(view().viewport()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(MudViewTest, DoubleClickSelectsAWrappedLineAndAppendsIt) {
  settings->WriteProfileInt("Options", "max_width", 10);
  InputCalls input;
  const std::vector<std::string>& inserted = input.calls;
  MudViewCallbacks cb;
  cb.commandInput = &input;
  view().setCallbacks(cb);
  feed("abcdefghijklmno\nnext\n");
  const int row = lastRow() - 3;
  mouse(QEvent::MouseButtonDblClick, Qt::LeftButton, 1, row);
  ASSERT_TRUE(view().selectionActive());
  EXPECT_EQ(inserted, (std::vector<std::string>{"abcdefghij"}));
  view().copySelection();
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("abcdefghijklmno"));
}

std::string readFile(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

TEST_F(MudViewTest, SavesPlainAndAnsiContents) {
  feed("\033[31mred\nplain");
  // The dialog is given the suffix to add; the view writes the name it returns.
  ui.fileAnswers.push_back((dir.path() / "out.txt").string());
  view().saveContents(ContentsFormat::PlainText);
  EXPECT_EQ(readFile(dir.path() / "out.txt"), "red\nplain");
  ui.fileAnswers.push_back((dir.path() / "colours").string());
  view().saveContents(ContentsFormat::Ansi);
  EXPECT_EQ(readFile(dir.path() / "colours"), "\033[0m\033[31mred\n\033[0m\033[31mplain");
  ASSERT_EQ(ui.calls.size(), 2u);
  EXPECT_EQ(ui.calls[0].text, "txt");
  EXPECT_EQ(ui.calls[1].text, "Ansi");
  // Cancelled or impossible: nothing happens.
  ui.fileAnswers.push_back(std::nullopt);
  view().saveContents(ContentsFormat::Ansi);
  ui.fileAnswers.push_back((dir.path() / "no" / "such.txt").string());
  view().saveContents(ContentsFormat::PlainText);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "no"));
}

TEST_F(MudViewTest, SavingOverAFileByItsNameWithoutSuffixAsksFirst) {
  // The real dialog: the player types "mylog" where mylog.txt exists.
  const std::filesystem::path existing = dir.path() / "mylog.txt";
  std::ofstream(existing) << "keep me";
  QtUserInterface dialogs;
  CMudView saver(*settings, dialogs);
  saver.AppendOutput("some text", true, true);
  QString question;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    auto* name = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
    if (!name) {
      ADD_FAILURE() << "no file dialog with a name box";
      if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
      return;
    }
    name->setText(QString::fromStdString((dir.path() / "mylog").string()));
    // The question comes up inside accept(); "No" leaves the dialog open.
    QTimer::singleShot(0, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        question = box->text();
        box->button(QMessageBox::No)->click();
      }
    });
    QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
    if (dialog->isVisible()) dialog->reject();
  });
  saver.saveContents(ContentsFormat::PlainText);
  EXPECT_TRUE(question.contains(QStringLiteral("mylog.txt"))) << question.toStdString();
  EXPECT_EQ(readFile(existing), "keep me");
}

TEST_F(MudViewTest, MissingIconIsAskedForOnceAndShownWhenPresent) {
  std::vector<int> asked;
  MudViewCallbacks cb;
  cb.downloadIcon = [&](int n) { asked.push_back(n); };
  view().setCallbacks(cb);
  feed("``[00007] icon line\n" + std::string("under the icon\n"));
  shot();
  shot();
  EXPECT_EQ(asked, (std::vector<int>{7}));
  std::filesystem::create_directories(dir.path() / "Icon");
  QImage icon(8, 8, QImage::Format_RGB32);
  icon.fill(QColor(10, 200, 30));
  ASSERT_TRUE(icon.save(QString::fromStdString((dir.path() / "Icon" / "_00007.gif").string()), "GIF") ||
              icon.save(QString::fromStdString((dir.path() / "Icon" / "_00007.gif").string()), "PNG"));
  QImage img = shot();
  // The picture is stretched over the start of the row below the icon row.
  const int row = lastRow() - 1;
  const int y = row * view().lineHeight() + view().lineHeight() / 2;
  EXPECT_EQ(img.pixel(view().cellWidth() + 2, y) & 0xFFFFFF, rgb(10, 200, 30));
  EXPECT_EQ(asked.size(), 1u);
}

TEST_F(MudViewTest, IconRowWithoutItsPictureShowsNoOlderText) {
  for (int i = 0; i < 60; ++i) view().AppendOutput("MMMMMMMMMMMMMMMM " + std::to_string(i), true, true);
  view().AppendOutput("``[00042] icon line", true, true);
  for (int i = 0; i < 3; ++i) view().AppendOutput("MMMMMMMMMMMMMMMM below " + std::to_string(i), true, true);
  view().flushFrame();
  onScreen();
  // Three lines back: every row had text on it before; the icon line now
  // lies on one of them and its picture is still missing.
  view().verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
  int iconRow = -1;
  for (int r = 0; r <= lastRow(); ++r) {
    if (IconNumberOfLine(view().buffer().line(view().scrollState().lineOfRow(r)))) iconRow = r;
  }
  ASSERT_GE(iconRow, 0);
  const QImage shown = onScreen();
  EXPECT_EQ(colours(shown, 0, iconRow, 20), (std::set<QRgb>{rgb(0, 0, 0)}));
  EXPECT_EQ(firstStaleRow(), -1);
}

}  // namespace
}  // namespace velko
