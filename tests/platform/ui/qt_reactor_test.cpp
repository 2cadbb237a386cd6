// The Qt reactor: a watch ended inside its own callback, while that callback
// runs a loop of its own (a modal dialog), is silent at once: the closed
// descriptor is not polled, and a new socket that takes its number is not
// reported to the old callback.
#include "platform/qt/qt_reactor.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QEventLoop>
#include <QTimer>
#include <QtGlobal>
#include <string>
#include <vector>

namespace velko::test {
namespace {

std::vector<std::string> g_warnings;

void recordWarning(QtMsgType, const QMessageLogContext&, const QString& text) {
  g_warnings.push_back(text.toStdString());
}

void runLoopFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

TEST(QtReactorTest, AWatchEndedInItsOwnCallbackIsSilentDuringANestedLoop) {
  int first[2], second[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, first), 0);
  QtReactor reactor;
  int calls = 0;
  int reused = -1;
  reactor.watch(first[0], IoEvent::Read, [&](int fd, IoEvent) {
    if (++calls > 1) return;  // the fault: the old watch reports the new socket
    reactor.unwatch(fd);
    ::close(fd);
    // The next socket takes the closed number, and has something to read.
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, second), 0);
    reused = second[0] == fd ? fd : -1;
    ASSERT_EQ(::write(second[1], "y", 1), 1);
    runLoopFor(100);  // the modal dialog's loop
  });
  g_warnings.clear();
  QtMessageHandler previous = qInstallMessageHandler(recordWarning);
  ASSERT_EQ(::write(first[1], "x", 1), 1);
  runLoopFor(300);
  qInstallMessageHandler(previous);

  EXPECT_EQ(calls, 1);
  EXPECT_NE(reused, -1) << "the new socket did not take the closed number; the case was not shown";
  for (const std::string& w : g_warnings) EXPECT_EQ(w.find("Invalid socket"), std::string::npos) << w;
  ::close(first[1]);
  ::close(second[0]);
  ::close(second[1]);
}

}  // namespace
}  // namespace velko::test
