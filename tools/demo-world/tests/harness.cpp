/*
 * Runs the server and its TCP clients in one thread by taking turns: each wait polls the server
 * through Harness::serve() and then reads the client's socket without blocking. What arrives
 * collects in m_received until take() empties it, and answerEcho() looks through each read for
 * echo commands. createCharacter() and logIn() script the login dialogue on top of this and return
 * null when an expected prompt does not come. A Harness must outlive its clients, because a
 * client's destructor still serves it.
 */
#include "harness.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <random>

#include "common/text_codec.h"
#include "login_flow.h"
#include "protocol_messages.h"

namespace velko::demo::test {

namespace {

// Bounds each wait, so that a text that does not come fails the test instead of hanging it.
constexpr int kMaxRounds = 4000;

}  // namespace

std::string G(const char8_t* text) { return gbk(text); }

std::vector<std::string> framesIn(const std::string& text) {
  // As a client reads: a telnet negotiation (IAC, verb, option) is no text, so
  // the option byte 25 of end-of-record is no frame start.
  std::vector<std::string> out;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const auto b = static_cast<unsigned char>(text[at]);
    if (b == 0xFF && at + 1 < text.size() && static_cast<unsigned char>(text[at + 1]) >= 0xFB) {
      // Together with the loop's ++at this passes all three bytes: in FF FB 19 the 19 is an
      // option, not a frame start.
      at += 2;
      continue;
    }
    if (b != 0x19) continue;
    std::size_t end = text.find('\x1A', at);
    // A frame whose end has not arrived yet is left out.
    if (end == std::string::npos) break;
    out.push_back(text.substr(at + 1, end - at - 1));
    at = end;
  }
  return out;
}

std::string firstFrameWithCode(const std::string& text, std::string_view code) {
  // Exactly five bytes are compared, so a code of another length matches no full body.
  for (const auto& body : framesIn(text))
    if (body.substr(0, 5) == code) return body;
  return {};
}

ScratchFolder::ScratchFolder() {
  std::random_device device;
  // The process id and a random number keep tests that run at the same time out of each other's
  // folders.
  m_path = std::filesystem::temp_directory_path() /
           ("demo-world-test-" + std::to_string(::getpid()) + "-" + std::to_string(device()));
  std::filesystem::create_directories(m_path);
}

ScratchFolder::~ScratchFolder() {
  std::error_code ec;
  // The error_code form keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(m_path, ec);
}

Harness::Harness(HarnessOptions options) : m_store(m_folder.path()) {
  // Port 0 lets the system pick a free port; clients ask gamePort() for the actual one.
  options.server.port = 0;
  options.server.httpPort = 0;
  GameSettings game;
  game.testHooks = options.testHooks;
  game.hashIterations = 64;  // the hash is tested on its own; logins here need to be quick
  // The callbacks read m_now and write m_log through this. m_server is declared last in the class
  // and so is destroyed first, while both still exist.
  m_server = std::make_unique<Server>(
      options.server, game, m_store, m_world, [this] { return m_now; },
      [this](std::string_view text) { m_log.emplace_back(text); });
  std::string error;
  if (!m_server->start(error)) std::abort();
}

void Harness::serve(int rounds) {
  for (int i = 0; i < rounds; ++i) m_server->pollOnce(1);
}

bool Harness::logHas(std::string_view text) const {
  for (const auto& line : m_log)
    if (line.find(text) != std::string::npos) return true;
  return false;
}

TestClient::TestClient(Harness& harness, int port, int receiveBuffer) : m_harness(harness) {
  m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // Set before connect(), since the TCP window scale is settled during the handshake.
  if (receiveBuffer > 0) ::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // This returns although the server runs in the same thread: the kernel completes the handshake
  // for a listening socket before accept() is called.
  if (::connect(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) std::abort();
}

TestClient::~TestClient() {
  if (m_fd >= 0) ::close(m_fd);
  // Gives the server a few rounds to notice the closed connection.
  m_harness.serve(3);
}

void TestClient::sendRaw(std::string_view bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    // A blocking send would stop the very thread that has to empty the other end. MSG_NOSIGNAL
    // turns a closed peer into an error instead of a SIGPIPE.
    ssize_t n = ::send(m_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      m_harness.serve();  // the world has to read before more fits
      // Reading here also makes room for the server's output while it is being served.
      readSome();
    } else {
      return;  // the world has closed us
    }
  }
}

bool TestClient::readSome() {
  char buf[8192];
  while (true) {
    ssize_t n = ::recv(m_fd, buf, sizeof buf, MSG_DONTWAIT);
    if (n > 0) {
      m_received.append(buf, static_cast<std::size_t>(n));
      answerEcho(std::string_view(buf, static_cast<std::size_t>(n)));
      continue;
    }
    // Zero is an orderly close; an error other than "nothing there yet" counts as closed too.
    if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) m_closed = true;
    return !m_closed;
  }
}

void TestClient::answerEcho(std::string_view bytes) {
  if (!m_answersEcho) return;
  std::string stream = m_telnetTail + std::string(bytes);
  m_telnetTail.clear();
  for (std::size_t i = 0; i < stream.size(); ++i) {
    if (static_cast<unsigned char>(stream[i]) != 0xFF) continue;
    // If a read ends in FF FB and the next begins with 01, the kept tail joins them into FF FB 01.
    if (stream.size() - i < 3) {
      m_telnetTail = stream.substr(i);
      break;
    }
    const auto verb = static_cast<unsigned char>(stream[i + 1]);
    if (stream[i + 2] != '\x01' || (verb != 0xFB && verb != 0xFC)) continue;
    const bool on = verb == 0xFB;
    // Only a change is answered, so a repeated WILL ECHO brings no second DO.
    if (on != m_worldEchoes) sendRaw(on ? "\xFF\xFD\x01" : "\xFF\xFE\x01");
    m_worldEchoes = on;
    i += 2;
  }
}

bool TestClient::waitFor(std::string_view needle) {
  for (int i = 0; i < kMaxRounds; ++i) {
    if (m_received.find(needle) != std::string::npos) return true;
    m_harness.serve();
    // The last bytes may arrive together with the close, so the text is searched once more before
    // giving up.
    if (!readSome() && m_received.find(needle) == std::string::npos) return false;
  }
  return m_received.find(needle) != std::string::npos;
}

bool TestClient::waitClosed() {
  for (int i = 0; i < kMaxRounds && !m_closed; ++i) {
    m_harness.serve();
    readSome();
  }
  return m_closed;
}

std::string TestClient::drain() {
  // A fixed number of rounds with no text to wait for, which also suits a check that something did
  // not arrive.
  for (int i = 0; i < 20; ++i) {
    m_harness.serve();
    readSome();
  }
  return take();
}

std::string TestClient::take() {
  std::string out;
  out.swap(m_received);
  return out;
}

std::unique_ptr<TestClient> createCharacter(Harness& harness, const std::string& id,
                                            const char8_t* chineseName, const std::string& password,
                                            int receiveBuffer, std::string* welcome) {
  auto client = std::make_unique<TestClient>(harness, harness.server().gamePort(), receiveBuffer);
  if (!client->waitFor(LoginFlow::namePrompt())) return nullptr;
  client->sendLine(id);
  if (!client->waitFor(G(u8"请设定这个新角色的密码："))) return nullptr;
  client->sendLine(password);
  if (!client->waitFor(G(u8"请再输入一次密码确认："))) return nullptr;
  client->sendLine(password);
  if (!client->waitFor(G(u8"请输入您的中文名字："))) return nullptr;
  client->sendLine(G(chineseName));
  if (!client->waitFor(G(u8"女性(f)的角色？"))) return nullptr;
  client->sendLine("m");
  if (!client->waitFor(protocol::listClear(protocol::ListId::Room))) return nullptr;
  if (!client->waitFor("> ")) return nullptr;
  // Nothing was taken before this, so welcome holds the whole dialogue from the name prompt on.
  std::string text = client->take();
  if (welcome) *welcome = std::move(text);
  return client;
}

std::unique_ptr<TestClient> logIn(Harness& harness, const std::string& id, const std::string& password) {
  auto client = std::make_unique<TestClient>(harness);
  if (!client->waitFor(LoginFlow::namePrompt())) return nullptr;
  client->sendLine(id);
  if (!client->waitFor(LoginFlow::passwordPrompt())) return nullptr;
  client->sendLine(password);
  if (!client->waitFor(protocol::listClear(protocol::ListId::Room))) return nullptr;
  if (!client->waitFor("> ")) return nullptr;
  // Drops the login text so that later waits cannot match it.
  client->take();
  return client;
}

}  // namespace velko::demo::test
