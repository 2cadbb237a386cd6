// The HTTP fetcher against a loopback server written here: a picture, an
// error page, a missing file, an empty or cut body, and addresses or files
// that cannot work. Only a complete picture leaves a file, and never a
// temporary one.
#include "platform/qt/qt_http_fetcher.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <fstream>
#include <iterator>
#include <optional>

#include "common/atomic_file_writer.h"
#include "support/temp_dir.h"

namespace velko::test {
namespace {

// A 1x1 GIF.
const QByteArray kGif = QByteArray::fromHex(
    "4749463839610100010080000000000000ffffff21f90401000000002c00000000010001000002024401003b");

// The length is given apart from the body and goes into Content-Length as it stands, so a response
// can promise more than it carries: /cut.gif sends 20 bytes under a length of 500.
QByteArray response(const QByteArray& status, const QByteArray& body, qint64 length) {
  return "HTTP/1.1 " + status + "\r\nContent-Length: " + QByteArray::number(length) +
         "\r\nConnection: close\r\n\r\n" + body;
}

// Answers GET by path, as a small picture server does; "/cut" promises more
// than it sends and then closes the connection.
class PictureServer {
 public:
  PictureServer() {
    m_server.listen(QHostAddress::LocalHost);
    QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
      // One newConnection signal may stand for several waiting connections, so they are taken
      // until nextPendingConnection gives null.
      while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] { answer(socket); });
        // The server owns its sockets until it is destroyed itself; deleteLater frees each one
        // when its connection ends.
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      }
    });
  }
  std::string address(const char* path) const {
    return "http://127.0.0.1:" + std::to_string(m_server.serverPort()) + path;
  }

 private:
  // Collects the request over as many readyRead signals as it takes and answers once, when the
  // blank line that ends the head has come. What is sent depends on the path alone.
  static void answer(QTcpSocket* socket) {
    QByteArray& request = s_requests[socket];
    request += socket->readAll();
    if (!request.contains("\r\n\r\n")) return;
    // In "GET /a.gif HTTP/1.1" the second word is the path; where there is none, value(1) gives an
    // empty array, which ends as a 404. The path is taken before erase, which destroys the string
    // that request refers to.
    const QByteArray path = request.split(' ').value(1);
    s_requests.erase(socket);
    QByteArray out;
    if (path == "/icon/_00042.gif") out = response("200 OK", kGif, kGif.size());
    else if (path == "/error.gif") out = response("200 OK", "<html><body>busy</body></html>", 30);
    else if (path == "/empty.gif") out = response("200 OK", "", 0);
    else if (path == "/cut.gif") out = response("200 OK", kGif.left(20), 500);
    else out = response("404 Not Found", "no such picture", 15);
    socket->write(out);
    // The connection closes only after the written bytes have gone out, so the client gets the
    // whole of out first.
    socket->disconnectFromHost();
  }

  QTcpServer m_server;
  static inline std::map<QTcpSocket*, QByteArray> s_requests;
};

// Runs one fetch to its end on a local event loop and gives its result, or nothing when the guard
// fires first, which equals no expected FetchResult. The callback must come after fetch has
// returned; otherwise returned is still false and the test fails.
std::optional<FetchResult> fetchAndWait(QtHttpFetcher& fetcher, const std::string& address,
                                        const std::filesystem::path& file) {
  std::optional<FetchResult> result;
  bool returned = false;
  QEventLoop loop;
  fetcher.fetch(address, file, [&](FetchResult r) {
    EXPECT_TRUE(returned) << "answered before fetch returned";
    result = r;
    loop.quit();
  });
  returned = true;
  // A quit before exec is lost, so with a result already there the loop would run until the
  // guard's 20 seconds; it is entered only without one.
  if (!result) {
    QTimer guard;  // only keeps a broken fetcher from hanging the test program
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    guard.start(20000);
    loop.exec();
  }
  return result;
}

// Whether a temporary of the file's writer stands beside it.
bool hasTemporary(const std::filesystem::path& file) {
  std::error_code ec;
  for (std::filesystem::directory_iterator it(file.parent_path(), ec), end; !ec && it != end; it.increment(ec))
    if (IsTemporaryOf(file, it->path())) return true;
  return false;
}

std::string contents(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(QtHttpFetcherTest, APictureIsWrittenWholeInPlaceOfTheOldFile) {
  PictureServer server;
  TempDir dir;
  QtHttpFetcher fetcher;
  const std::filesystem::path file = dir.path() / "_00042.gif";
  std::ofstream(file) << "an older picture";
  EXPECT_EQ(fetchAndWait(fetcher, server.address("/icon/_00042.gif"), file), FetchResult::Written);
  EXPECT_EQ(contents(file), kGif.toStdString());
  EXPECT_FALSE(hasTemporary(file));
}

TEST(QtHttpFetcherTest, FailuresLeaveNoFileAndNoTemporary) {
  PictureServer server;
  QTcpServer closed;
  closed.listen(QHostAddress::LocalHost);
  // The port was assigned by the system a moment ago and close gives it up, so a connection to it
  // finds no listener.
  const std::string refused = "http://127.0.0.1:" + std::to_string(closed.serverPort()) + "/a.gif";
  closed.close();
  struct Case {
    std::string address;
    FetchResult result;
  };
  const Case cases[] = {
      {server.address("/error.gif"), FetchResult::Failed},    // an error page, "<" first
      {server.address("/missing.gif"), FetchResult::Failed},  // 404 with a body that is no page
      {server.address("/empty.gif"), FetchResult::Failed},
      {server.address("/cut.gif"), FetchResult::Failed},      // closed in the middle of the body
      {refused, FetchResult::Failed},
      {"ftp://127.0.0.1/a.gif", FetchResult::NotHttp},
      {"127.0.0.1:6717/icon/_00001.gif", FetchResult::NotHttp},
      {"", FetchResult::NotHttp},
  };
  // One fetcher takes all the cases in turn, so a failure must also leave it able to take the next
  // address. The folder is new for each case, so no file can come from an earlier one.
  QtHttpFetcher fetcher;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    TempDir dir;
    const std::filesystem::path file = dir.path() / "a.gif";
    EXPECT_EQ(fetchAndWait(fetcher, c.address, file), c.result);
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_FALSE(hasTemporary(file));
  }
}

TEST(QtHttpFetcherTest, AFileThatCannotBeCreatedGivesZero) {
  PictureServer server;
  TempDir dir;
  QtHttpFetcher fetcher;
  // The picture itself is good; only the parent folder is missing, and the fetcher must not create
  // it.
  const std::filesystem::path file = dir.path() / "no-such-folder" / "_00042.gif";
  EXPECT_EQ(fetchAndWait(fetcher, server.address("/icon/_00042.gif"), file), FetchResult::FileNotCreated);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "no-such-folder"));
}

TEST(QtHttpFetcherTest, ATransferStillRunningWhenTheFetcherGoesLeavesNoTemporary) {
  // A server that accepts and answers with a head and a first piece of the body, then waits.
  QTcpServer slow;
  slow.listen(QHostAddress::LocalHost);
  bool bodyStarted = false;
  QObject::connect(&slow, &QTcpServer::newConnection, &slow, [&] {
    QTcpSocket* socket = slow.nextPendingConnection();
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, &bodyStarted] {
      socket->readAll();
      // Ten bytes of a promised 500 are sent and the socket stays open, so the transfer neither
      // completes nor is cut off by the server.
      socket->write(response("200 OK", kGif.left(10), 500));
      bodyStarted = true;
    });
  });
  TempDir dir;
  const std::filesystem::path file = dir.path() / "a.gif";
  bool answered = false;
  {
    // The inner scope destroys the fetcher with the transfer under way; file and answered live
    // outside it, so they can be checked afterwards.
    QtHttpFetcher fetcher;
    fetcher.fetch("http://127.0.0.1:" + std::to_string(slow.serverPort()) + "/a.gif", file,
                  [&](FetchResult) { answered = true; });
    QEventLoop loop;
    QTimer poll;
    // The callback comes only at the end of a fetch, so the folder is polled every 5 ms until the
    // temporary shows.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
      if (hasTemporary(file)) loop.quit();
    });
    poll.start(5);
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    guard.start(20000);
    loop.exec();
    // Without these two the checks below would also pass for a transfer that never began.
    ASSERT_TRUE(bodyStarted);
    ASSERT_TRUE(hasTemporary(file));
  }
  EXPECT_FALSE(answered);
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_FALSE(hasTemporary(file));
}

}  // namespace
}  // namespace velko::test
