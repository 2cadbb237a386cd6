#pragma once
// The bundled demo world as a peer of end-to-end tests: its real binary on
// free ports of its own (started with fork, see ChildProcess), and characters
// made the way a player makes them.

#include <QByteArray>
#include <QStringList>
#include <QTcpSocket>
#include <filesystem>
#include <memory>
#include <string>

#include "support/child_process.h"
#include "support/temp_dir.h"

namespace velko::e2e {

class DemoWorld {
 public:
  // `extra`: more options, such as "--tls-port 0".
  explicit DemoWorld(const std::filesystem::path& data, const QStringList& extra = {});
  ~DemoWorld();
  DemoWorld(const DemoWorld&) = delete;
  DemoWorld& operator=(const DemoWorld&) = delete;
  // 0 when the world did not start.
  quint16 port() const { return m_port; }
  // 0 unless started with a TLS port.
  quint16 tlsPort() const { return m_tlsPort; }

 private:
  test::TempDir m_logDir;  // the world's output: its first line names its ports
  std::unique_ptr<test::ChildProcess> m_process;
  quint16 m_port = 0;
  quint16 m_tlsPort = 0;
};

// A new character made over a plain connection: the name, the password
// twice, a Chinese name and a gender, then "quit".
bool createCharacter(quint16 port, const std::string& id, const std::string& password, const std::string& chineseName);

// A player of the world over a plain telnet connection (it takes the echo the
// world offers and reads everything the world sends).
class WorldPeer {
 public:
  // Connects and logs in an existing character; false when that failed.
  bool logIn(quint16 port, const std::string& id, const std::string& password);
  void say(const std::string& line);
  // Waits until the world has sent `text` since the last wait that found its text.
  bool waitFor(const std::string& text);
  const QByteArray& received() const { return m_all; }

 private:
  QTcpSocket m_socket;
  QByteArray m_seen;
  QByteArray m_all;
};

}  // namespace velko::e2e
