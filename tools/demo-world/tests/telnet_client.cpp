/*
 * Plays the client's end of a telnet session with the harness's world over a loopback socket.
 * waitFor alternates a turn of the server with a non-blocking read. What arrives passes from
 * readSome to takeBytes, which inflates it while a compressed stream is open, and on to scan,
 * which parts text from telnet commands; onCommand records and answers the commands. The half-read
 * command in m_pending and the inflater outlive a read, so the socket may cut the data at any
 * byte. Failures of the socket or of zlib abort the test program.
 */
#include "telnet_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstdlib>

#include "login_flow.h"
#include "telnet_options.h"

namespace velko::demo::test {

namespace {

using namespace telnet;

// Bounds waitFor, so text that never comes makes it return false instead of hanging the test run.
constexpr int kMaxRounds = 4000;
// Given out in order, the last one again and again: four requests get VELKO, ANSI, MTTS 9, MTTS 9.
// The repeated name marks the end of the list.
const char* const kNames[] = {"VELKO", "ANSI", "MTTS 9"};

}  // namespace

// Its existence is the mode switch: while m_inflater is set, takeBytes treats input as compressed.
// It is held by pointer because zlib's state refers back to its z_stream, which must therefore
// stay at one address.
struct TelnetClient::Inflater {
  z_stream z{};
  Inflater() {
    if (inflateInit(&z) != Z_OK) std::abort();
  }
  ~Inflater() { inflateEnd(&z); }
};

TelnetClient::TelnetClient(Harness& harness, ClientPolicy policy) : m_harness(harness), m_policy(policy) {
  m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<std::uint16_t>(harness.server().gamePort()));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) std::abort();
}

// Closing comes first, so that the rounds served after it can let the world notice the hangup. The
// Harness is held by reference and must outlive the client.
TelnetClient::~TelnetClient() {
  if (m_fd >= 0) ::close(m_fd);
  m_harness.serve(3);
}

void TelnetClient::sendLine(std::string_view text) { sendRaw(std::string(text) + "\r\n"); }

void TelnetClient::sendRaw(std::string_view bytes) {
  // The answers are short; the socket takes them whole.
  if (::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(bytes.size())) std::abort();
}

// Text received earlier counts too, and a match removes nothing: without a take() in between, a
// second wait for the same needle succeeds at once.
bool TelnetClient::waitFor(std::string_view needle) {
  for (int i = 0; i < kMaxRounds; ++i) {
    if (m_text.find(needle) != std::string::npos) return true;
    m_harness.serve();
    readSome();
  }
  return m_text.find(needle) != std::string::npos;
}

std::string TelnetClient::take() {
  std::string out;
  out.swap(m_text);
  return out;
}

void TelnetClient::readSome() {
  char buf[8192];
  for (ssize_t n; (n = ::recv(m_fd, buf, sizeof buf, MSG_DONTWAIT)) > 0;) {
    m_wireBytes += static_cast<std::size_t>(n);
    takeBytes(std::string_view(buf, static_cast<std::size_t>(n)));
  }
}

void TelnetClient::takeBytes(std::string_view bytes) {
  while (!bytes.empty()) {
    if (!m_inflater) {
      // A read can hold both modes. If "ab" and the five-byte start command lead it, scan returns
      // 7, and the bytes from offset 7 on go to the new inflater.
      std::size_t start = scan(bytes);
      if (start == std::string_view::npos) return;
      m_inflater = std::make_unique<Inflater>();
      bytes.remove_prefix(start);
      continue;
    }
    z_stream& z = m_inflater->z;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    std::string plain;
    int rc;
    // A full output buffer may mean that more is waiting inside zlib, so the loop goes on even
    // with no input left. If nothing was waiting, that extra call gives Z_BUF_ERROR, which is why
    // it is not taken for corruption below.
    do {
      char out[16384];
      z.next_out = reinterpret_cast<Bytef*>(out);
      z.avail_out = sizeof out;
      rc = inflate(&z, Z_SYNC_FLUSH);
      plain.append(out, sizeof out - z.avail_out);
    } while (rc == Z_OK && (z.avail_in > 0 || z.avail_out == 0));
    if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) std::abort();  // a corrupt stream
    // Saved now because z lives inside the inflater that is destroyed when the stream ends.
    const std::size_t rest = z.avail_in;
    scan(plain);
    if (rc != Z_STREAM_END) return;
    // The world ended its stream: what follows is plain again.
    m_inflater.reset();
    bytes = bytes.substr(bytes.size() - rest);
  }
}

std::size_t TelnetClient::scan(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    m_stream += c;
    if (m_pending.empty()) {
      if (static_cast<unsigned char>(c) == kIac) m_pending = c;
      else m_text += c;
      continue;
    }
    m_pending += c;
    const auto verb = static_cast<unsigned char>(m_pending[1]);
    bool complete = false;
    if (verb == kSb) {
      // The shortest subnegotiation is IAC SB option IAC SE, five bytes; the minimum keeps an
      // option byte of 255 from passing for the IAC of the end.
      const std::size_t n = m_pending.size();
      complete = n >= 5 && static_cast<unsigned char>(m_pending[n - 2]) == kIac &&
                 static_cast<unsigned char>(m_pending[n - 1]) == kSe;
    } else if (verb >= kWill && verb <= kDont) {
      complete = m_pending.size() == 3;
    } else if (verb == kIac) {
      m_text += c;  // a data byte 255
      m_pending.clear();
    } else {
      complete = true;  // GA, EOR, NOP ...
    }
    if (!complete) continue;
    std::string command;
    command.swap(m_pending);
    onCommand(command);
    if (command == subnegotiation(kOptCompress2, {})) return i + 1;
  }
  return std::string_view::npos;
}

void TelnetClient::onCommand(const std::string& bytes) {
  m_commands.push_back(bytes);
  const auto verb = static_cast<unsigned char>(bytes[1]);
  // A two-byte command such as IAC GA has no index 2, but std::string yields '\0' at size(), so
  // option is 0 and no branch below acts on it.
  const auto option = static_cast<unsigned char>(bytes[2]);
  if (verb == kWill) {
    const bool takes = option == kOptEcho || (m_policy.agrees && (option != kOptCompress2 || m_policy.compression));
    if (!takes) {
      sendRaw(telnet::command(kDont, option));
    } else if (!m_theirs[option]) {
      m_theirs[option] = true;
      sendRaw(telnet::command(kDo, option));
    }
    return;
  }
  if (verb == kWont) {
    if (m_theirs[option]) sendRaw(telnet::command(kDont, option));
    m_theirs[option] = false;
    return;
  }
  if (verb == kDo) {
    if (!m_policy.agrees) {
      sendRaw(telnet::command(kWont, option));
    } else if (!m_ours[option]) {
      m_ours[option] = true;
      sendRaw(telnet::command(kWill, option));
      if (option == kOptNaws) {
        // Width and height are 16-bit numbers, high byte first: 0 100 0 30. The high bytes are
        // fixed at 0, so both sizes must stay below 256.
        const std::string size{0, static_cast<char>(kWidth), 0, static_cast<char>(kHeight)};
        sendRaw(subnegotiation(kOptNaws, size));
      }
    }
    return;
  }
  if (verb == kDont) {
    if (m_ours[option]) sendRaw(telnet::command(kWont, option));
    m_ours[option] = false;
    return;
  }
  if (verb != kSb) return;
  const std::string data = bytes.substr(3, bytes.size() - 5);
  if (option == kOptTtype && data == "\x01") {
    const char* name = kNames[std::min(m_names++, std::size(kNames) - 1)];
    sendRaw(subnegotiation(kOptTtype, std::string(1, '\0') + name));
  } else if (option == kOptCharset && !data.empty() && data[0] == '\x01') {
    sendRaw(subnegotiation(kOptCharset, "\x02GBK"));
  }
}

bool createCharacter(TelnetClient& client, const std::string& id) {
  // Each line goes out only after the reply to the one before. The text is not taken between
  // steps, so a reply must be one that has not appeared earlier in the dialogue.
  const std::pair<std::string, std::string> steps[] = {
      {id, G(u8"请设定这个新角色的密码：")},
      {"secret", G(u8"请再输入一次密码确认：")},
      {"secret", G(u8"请输入您的中文名字：")},
      {G(u8"张三"), G(u8"女性(f)的角色？")},
      {"m", "> "},
  };
  if (!client.waitFor(LoginFlow::namePrompt())) return false;
  for (const auto& [line, reply] : steps) {
    client.sendLine(line);
    if (!client.waitFor(reply)) return false;
  }
  // Drops the dialogue and its "> ", so that the caller's next wait for a prompt cannot be met by
  // this one.
  client.take();
  return true;
}

}  // namespace velko::demo::test
