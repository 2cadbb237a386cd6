// A typed command line and a queued alias string travelling to a real TCP
// server, with the window's event loop running: the lines arrive in order
// with their pauses, and the window keeps painting while a wait runs.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QMainWindow>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>

#include "commands/command_sender.h"
#include "commands/function_keys.h"
#include "commands/interpreter_rig.h"
#include "commands/key_preprocessor.h"
#include "commands/ui/command_input_box.h"
#include "commands/ui/command_key_filter.h"
#include "commands/ui/pumping_sleep.h"
#include "common/text_codec.h"
#include "platform/qt/qt_ui_thread.h"

namespace velko {
namespace {

using Clock = std::chrono::steady_clock;

// Accepts one client and keeps every line it sends with the time it arrived.
class LineServer {
 public:
  LineServer() {
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(m_listen, 1);
    socklen_t len = sizeof addr;
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    m_thread = std::thread([this] { serve(); });
  }
  ~LineServer() {
    if (m_thread.joinable()) m_thread.join();
    ::close(m_listen);
  }
  int port() const { return m_port; }
  // Waits for the client to hang up.
  void join() { m_thread.join(); }
  std::size_t count() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lines.size();
  }
  std::vector<std::pair<std::string, Clock::time_point>> lines() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lines;
  }

 private:
  void serve() {
    int fd = ::accept(m_listen, nullptr, nullptr);
    std::string buffer;
    char chunk[512];
    for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0;) {
      buffer.append(chunk, static_cast<std::size_t>(n));
      for (std::size_t end; (end = buffer.find("\r\n")) != std::string::npos; buffer.erase(0, end + 2)) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.emplace_back(buffer.substr(0, end), Clock::now());
      }
    }
    ::close(fd);
  }
  int m_listen = -1;
  int m_port = 0;
  std::thread m_thread;
  std::mutex m_mutex;
  std::vector<std::pair<std::string, Clock::time_point>> m_lines;
};

// The frame's send: the line and CR LF on the socket.
class SocketFrame : public test::RecordingFrame {
 public:
  explicit SocketFrame(int port) {
    m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected = ::connect(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  }
  ~SocketFrame() override { hangUp(); }
  void SendCommand(const std::string& text, bool echo) override {
    sent.emplace_back(text, Clock::now());
    test::RecordingFrame::SendCommand(text, echo);
    std::string line = text + "\r\n";
    if (m_fd >= 0) (void)!::write(m_fd, line.data(), line.size());
  }
  // The composition root's forwarding of queued strings to the sender.
  void QueueCommandString(const std::string& text) override {
    test::RecordingFrame::QueueCommandString(text);
    if (sender != nullptr) sender->QueueCommandString(text);
  }
  CommandSender* sender = nullptr;
  // When each line went to the socket: the waits are the client's, and the
  // server's arrival times add the scheduling of two processes to them.
  std::vector<std::pair<std::string, Clock::time_point>> sent;

  void hangUp() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
  }

 private:
  int m_fd = -1;
};

// Counts its paints; a timer asks for one every 20 ms.
class PaintCounter : public QWidget {
 public:
  PaintCounter() {
    setMinimumSize(100, 40);
    m_timer.setInterval(20);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { update(); });
    m_timer.start();
  }
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent*) override {
    ++paints;
    QPainter(this).fillRect(rect(), paints % 2 ? Qt::black : Qt::darkGray);
  }

 private:
  QTimer m_timer;
};

struct LiveClient {
  explicit LiveClient(int port) : frame(port) {
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->addWidget(&painter);
    layout->addWidget(&box);
    window.setCentralWidget(central);
    interpreter.setInput(&box);
    interpreter.setAliasSource(&aliases);
    sender.setAliasSource(&aliases);
    frame.sender = &sender;
    sender.setClientCommandHandler([this](const std::string& t) { return interpreter.RunClientCommand(t); });
    sender.setStopPump(PumpingSleep::StopPumpFor(&window));
    qApp->installEventFilter(&filter);
    window.show();
    window.activateWindow();
    box.setFocus();
    sender.StartCommandSender();
  }
  ~LiveClient() {
    sender.StopCommandSender();
    frame.sender = nullptr;
    qApp->removeEventFilter(&filter);
    layoutOwnedByWindowRelease();
  }
  void layoutOwnedByWindowRelease() {
    // The box and the painter are members; take them out before the window deletes its children.
    box.setParent(nullptr);
    painter.setParent(nullptr);
  }

  SocketFrame frame;
  test::LoggingUserInterface ui{frame};
  SiteRecord site = test::DefaultSite();
  DirectionPad pad{frame, site};
  PumpingSleep pumping;
  CommandInterpreter interpreter{frame, frame, frame, frame,
                                 ui,    site,  pad,   [this](std::int64_t ms) { pumping.sleep(ms); }};
  test::MapAliases aliases;
  FunctionKeys macros;
  KeyPreprocessor keys{interpreter, macros, frame, frame};
  PaintCounter painter;
  CommandInputBox box;
  QMainWindow window;
  CommandKeyFilter filter{keys, &window};
  QtUiThread uiThread{&window};
  CommandSender sender{frame, frame, uiThread, ui};
};

std::int64_t msBetween(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(b - a).count();
}

TEST(LiveTypedLine, ArrivesInOrderWithItsPausesAndTheWindowPaintsMeanwhile) {
  LineServer server;
  std::vector<std::pair<std::string, Clock::time_point>> lines;
  std::vector<std::pair<std::string, Clock::time_point>> sent;
  int paintsDuringTheLine = 0;
  {
    LiveClient client(server.port());
    ASSERT_TRUE(client.frame.connected);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&client.window));
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QTest::keyClicks(target, "look;#3 n;#wa 200;s");
    int before = client.painter.paints;
    QTest::keyClick(target, Qt::Key_Return);  // returns when the whole line has run
    paintsDuringTheLine = client.painter.paints - before;
    sent = client.frame.sent;
    client.frame.hangUp();
  }
  server.join();
  lines = server.lines();
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0].first, "look");
  EXPECT_EQ(lines[1].first, "n");
  EXPECT_EQ(lines[2].first, "n");
  EXPECT_EQ(lines[3].first, "n");
  EXPECT_EQ(lines[4].first, "s");
  ASSERT_EQ(sent.size(), 5u);
  EXPECT_GE(msBetween(sent[1].second, sent[2].second), 9);
  EXPECT_GE(msBetween(sent[2].second, sent[3].second), 9);
  EXPECT_GE(msBetween(sent[3].second, sent[4].second), 200);
  // About ten repaints were asked for during the 230 ms; the pumped wait let them through.
  EXPECT_GE(paintsDuringTheLine, 3);
}

TEST(LiveQueuedAlias, RunsOnTheWorkerWhileTheWindowStaysResponsive) {
  LineServer server;
  std::vector<std::pair<std::string, Clock::time_point>> sent;
  {
    LiveClient client(server.port());
    client.aliases.names["#kk"] = "n;#wa 300;s";
    ASSERT_TRUE(QTest::qWaitForWindowActive(&client.window));
    QWidget* target = QApplication::focusWidget();
    QTest::keyClicks(target, "#kk");
    QTest::keyClick(target, Qt::Key_Return);  // queued: returns at once
    EXPECT_LE(server.count(), 1u);
    int before = client.painter.paints;
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.count() >= 2; }, 5000));
    EXPECT_GE(client.painter.paints - before, 5);
    // The status pane saw the pieces on the UI thread.
    const std::string done = "status:0:" + gbk(u8"发送命令结束!");
    EXPECT_TRUE(QTest::qWaitFor([&] {
      auto script = client.frame.script();
      return std::find(script.begin(), script.end(), done) != script.end();
    }, 5000));
    sent = client.frame.sent;
    client.frame.hangUp();
  }
  server.join();
  auto lines = server.lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].first, "n");
  EXPECT_EQ(lines[1].first, "s");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_GE(msBetween(sent[0].second, sent[1].second), 300);
}

TEST(LiveQueuedAlias, QuittingDuringALongWaitDoesNotHang) {
  LineServer server;
  {
    LiveClient client(server.port());
    ASSERT_TRUE(client.sender.QueueCommandString("a;#wa 600000;b"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.count() >= 1; }, 5000));
    // The worker also waits for this thread with a status text now and then; the stop pump serves it.
    client.sender.StopCommandSender();
    client.frame.hangUp();
  }
  server.join();
  ASSERT_EQ(server.lines().size(), 1u);
}

}  // namespace
}  // namespace velko
