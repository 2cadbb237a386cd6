/*
 * Starts the demo world as a child process, learns its port from its log, and plays telnet
 * dialogues against it over loopback sockets. The port found by the constructor is what callers
 * hand to createCharacter and then to WorldPeer::logIn, which needs a character that already
 * exists. Both dialogues wait for a prompt before they send the next answer, compare raw GBK
 * bytes, and answer echo offers on each read.
 */
#include "e2e/demo_world.h"

#include <QFile>
#include <QRegularExpression>

#include "common/text_codec.h"
#include "e2e/running_client.h"

namespace velko::e2e {

namespace {

// Answers the echo the world offers before a password, as a telnet client does.
void answerEcho(QTcpSocket& socket, const QByteArray& got) {
  // IAC WILL ECHO is answered with IAC DO ECHO, and WONT below with DONT.
  if (got.contains("\xff\xfb\x01")) socket.write("\xff\xfd\x01");
  if (got.contains("\xff\xfc\x01")) socket.write("\xff\xfe\x01");
}

}  // namespace

DemoWorld::DemoWorld(const std::filesystem::path& data, const QStringList& extra) {
  // Port 0 lets the system pick a free port, so the real number has to be read back from the log.
  std::vector<std::string> argv{VELKO_DEMO_WORLD, "--port", "0", "--http-port", "0", "--data", data.string()};
  for (const QString& option : extra) argv.push_back(option.toStdString());
  const std::filesystem::path log = m_logDir.path() / "demo-world.log";
  m_process = std::make_unique<test::ChildProcess>(argv, log);
  if (!m_process->started()) return;
  // "demo-world: game 127.0.0.1:P icons 127.0.0.1:Q" (its log lines share the file)
  QByteArray out;
  // The newline must be there too: a half-written line could give 412 for port 41273. A child that
  // exits early ends the wait.
  waitUntil([&] {
    QFile file(QString::fromStdString(log.string()));
    if (file.open(QIODevice::ReadOnly)) out = file.readAll();
    const qsizetype ports = out.indexOf("demo-world: game ");
    return (ports >= 0 && out.indexOf('\n', ports) >= 0) || m_process->exited();
  });
  const QRegularExpression form(QStringLiteral("game 127\\.0\\.0\\.1:(\\d+)"));
  const QRegularExpressionMatch m = form.match(QString::fromLatin1(out));
  if (m.hasMatch()) m_port = m.captured(1).toUShort();
  const QRegularExpressionMatch tls = QRegularExpression(QStringLiteral("tls 127\\.0\\.0\\.1:(\\d+)")).match(QString::fromLatin1(out));
  if (tls.hasMatch()) m_tlsPort = tls.captured(1).toUShort();
}

// Members go in reverse order of declaration, so the child goes before the folder that holds its
// log.
DemoWorld::~DemoWorld() = default;  // the child is stopped: SIGTERM, then SIGKILL after 3 s

bool WorldPeer::logIn(quint16 port, const std::string& id, const std::string& password) {
  m_socket.connectToHost(QStringLiteral("127.0.0.1"), port);
  if (!m_socket.waitForConnected(kWaitMs)) return false;
  if (!waitFor(gbk(u8"您的英文名字"))) return false;
  say(id);
  if (!waitFor(gbk(u8"请输入该角色的密码"))) return false;
  say(password);
  return waitFor(gbk(u8"欢迎回来"));
}

void WorldPeer::say(const std::string& line) { m_socket.write(QByteArray::fromStdString(line + "\r\n")); }

bool WorldPeer::waitFor(const std::string& text) {
  const QByteArray wanted = QByteArray::fromStdString(text);
  const bool found = waitUntil([&] {
    const QByteArray got = m_socket.readAll();
    answerEcho(m_socket, got);
    m_seen += got;
    m_all += got;
    return m_seen.contains(wanted);
  });
  // Drops the text up to the end of the match: waiting for "ab" in "xabcd" leaves "cd" for the
  // next wait. A failed wait drops nothing.
  if (found) m_seen.remove(0, m_seen.indexOf(wanted) + wanted.size());
  return found;
}

bool createCharacter(quint16 port, const std::string& id, const std::string& password, const std::string& chineseName) {
  QTcpSocket s;
  s.connectToHost(QStringLiteral("127.0.0.1"), port);
  if (!s.waitForConnected(kWaitMs)) return false;
  QByteArray seen;
  auto waitFor = [&](const std::string& text) {
    const QByteArray wanted = QByteArray::fromStdString(text);
    const bool found = waitUntil([&] {
      const QByteArray got = s.readAll();
      answerEcho(s, got);
      seen += got;
      return seen.contains(wanted);
    });
    // Unlike WorldPeer::waitFor, this also discards what followed the match, so each wait must be
    // for text sent after the next answer.
    seen.clear();
    return found;
  };
  auto say = [&](const std::string& line) { s.write(QByteArray::fromStdString(line + "\r\n")); };
  if (!waitFor(gbk(u8"您的英文名字"))) return false;
  say(id);
  if (!waitFor(gbk(u8"请设定这个新角色的密码"))) return false;
  say(password);
  if (!waitFor(gbk(u8"请再输入一次密码确认"))) return false;
  say(password);
  if (!waitFor(gbk(u8"请输入您的中文名字"))) return false;
  say(chineseName);
  if (!waitFor("(f)")) return false;
  say("m");
  // The room's name shows that the character has entered the world, so "quit" is taken as a
  // command.
  if (!waitFor(gbk(u8"中央广场"))) return false;
  say("quit");
  // The result is not checked: the character counts as made even if the world keeps the connection
  // open past kWaitMs.
  s.waitForDisconnected(kWaitMs);
  return true;
}

}  // namespace velko::e2e
