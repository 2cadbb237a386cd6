/*
 * Finds out whether a D-Bus session bus is alive by speaking just enough of its protocol over a
 * raw Unix socket. Endpoints come from the environment, the first one that accepts a connection
 * gets the authentication and a Hello call, and the first byte of the answer decides. One
 * deadline, fixed at the start, is handed down through every connect, send and read, so slow steps
 * use up each other's time rather than adding up. The process-wide result is kept after the first
 * probe.
 */
#include "platform/qt/session_bus_probe.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace velko {

namespace {

using Clock = std::chrono::steady_clock;

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// D-Bus address values escape every byte but a few with %XX.
std::string unescape(const std::string& value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    // Needs two characters after the percent sign: "%2f" becomes 2 * 16 + 15 = 47, a slash, while
    // a cut-off "%2" or a non-hex "%zz" is kept as it stands.
    if (value[i] == '%' && i + 2 < value.size()) {
      int high = hexValue(value[i + 1]);
      int low = hexValue(value[i + 2]);
      if (high >= 0 && low >= 0) {
        out += static_cast<char>(high * 16 + low);
        i += 2;
        continue;
      }
    }
    out += value[i];
  }
  return out;
}

// Keeps empty parts: "a;;b" gives "a", "" and "b", and an empty text gives one empty part. Callers
// skip those because they hold no colon or equals sign.
std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(separator, start);
    if (end == std::string::npos) end = text.size();
    parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// Never negative, because poll takes a negative timeout as waiting without end. Less than a whole
// millisecond left counts as 0.
int remainingMs(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// A signal restarts the wait with only the time still left, so interruptions cannot stretch the
// deadline. An error or hang-up without the wanted event is false.
bool waitFor(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    pollfd p{fd, events, 0};
    int ready = ::poll(&p, 1, remainingMs(deadline));
    if (ready > 0) return (p.revents & events) != 0;
    if (ready == 0) return false;
    if (errno != EINTR) return false;
  }
}

// Returns a non-blocking socket that the caller must close, or -1.
int connectTo(const BusEndpoint& endpoint, Clock::time_point deadline) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // A path needs its NUL, an abstract name its leading NUL.
  const std::size_t room = sizeof(address.sun_path) - 1;
  if (endpoint.name.empty() || endpoint.name.size() > room) return -1;
  socklen_t length = 0;
  if (endpoint.kind == BusEndpoint::Kind::Abstract) {
    std::memcpy(address.sun_path + 1, endpoint.name.data(), endpoint.name.size());
    // Every byte within the length belongs to an abstract name, so the zeros after it must not be
    // counted: a 10-byte name gives the offset of sun_path plus 11.
    length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + endpoint.name.size());
  } else {
    std::memcpy(address.sun_path, endpoint.name.data(), endpoint.name.size());
    length = static_cast<socklen_t>(sizeof(address));
  }
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), length) == 0) return fd;
  if ((errno == EINPROGRESS || errno == EAGAIN) && waitFor(fd, POLLOUT, deadline)) {
    int error = 0;
    socklen_t size = sizeof(error);
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0) return fd;
  }
  ::close(fd);
  return -1;
}

bool sendAll(int fd, const std::string& bytes, Clock::time_point deadline) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    // MSG_NOSIGNAL turns a closed peer into an error return; otherwise SIGPIPE could end the whole
    // process.
    ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      if (!waitFor(fd, POLLOUT, deadline)) return false;
    } else {
      return false;
    }
  }
  return true;
}

// Reads until `done` says the bytes so far are enough, the peer closes, or the deadline.
template <typename Done>
bool readUntil(int fd, std::string& bytes, Clock::time_point deadline, Done done) {
  char chunk[256];
  while (!done(bytes)) {
    if (!waitFor(fd, POLLIN, deadline)) return false;
    ssize_t n = ::recv(fd, chunk, sizeof(chunk), 0);
    if (n > 0) {
      bytes.append(chunk, static_cast<std::size_t>(n));
    } else if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
      continue;
    } else {
      // Zero bytes means the peer closed before `done` was satisfied, which is a failure like any
      // other error.
      return false;
    }
  }
  return true;
}

// Padding is counted from the start of the string, so the message must be built from its first
// byte in this one string.
void align(std::string& message, std::size_t to) {
  while (message.size() % to != 0) message += '\0';
}

void putUint32(std::string& message, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) message += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The bus daemon's Hello method call, little-endian, without a body.
std::string helloMessage() {
  struct Field {
    char code;
    char type;
    const char* value;
  };
  const Field fields[] = {{1, 'o', "/org/freedesktop/DBus"},
                          {6, 's', "org.freedesktop.DBus"},
                          {2, 's', "org.freedesktop.DBus"},
                          {3, 's', "Hello"}};
  std::string message = {'l', 1, 0, 1};
  putUint32(message, 0);  // body length
  putUint32(message, 1);  // serial
  putUint32(message, 0);  // header field array length, set below
  for (const Field& field : fields) {
    // Each header field is a struct, which D-Bus starts on an 8-byte boundary.
    align(message, 8);
    message += field.code;
    message += '\x01';
    message += field.type;
    message += '\0';
    putUint32(message, static_cast<std::uint32_t>(std::strlen(field.value)));
    message += field.value;
    message += '\0';
  }
  // Counts from byte 16, after the fixed header and the length itself, and must be taken before
  // the final padding, which is not part of the array. Here the fields end at byte 126, so the
  // length is 110, and padding brings the message to 128.
  const auto arrayLength = static_cast<std::uint32_t>(message.size() - 16);
  for (int i = 0; i < 4; ++i) message[12 + i] = static_cast<char>((arrayLength >> (8 * i)) & 0xFF);
  align(message, 8);
  return message;
}

std::string hexOf(const std::string& text) {
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char c : text) {
    hex += digits[c >> 4];
    hex += digits[c & 0xF];
  }
  return hex;
}

bool authenticatesAndAnswers(int fd, Clock::time_point deadline) {
  // The D-Bus handshake opens with a single NUL byte before the first command. The user id follows
  // as hex of its decimal digits: 1000 is sent as "31303030".
  std::string auth(1, '\0');
  auth += "AUTH EXTERNAL " + hexOf(std::to_string(::getuid())) + "\r\n";
  if (!sendAll(fd, auth, deadline)) return false;
  std::string reply;
  auto lineEnded = [](const std::string& bytes) { return bytes.find("\r\n") != std::string::npos; };
  if (!readUntil(fd, reply, deadline, lineEnded) || reply.rfind("OK ", 0) != 0) return false;
  if (!sendAll(fd, "BEGIN\r\n" + helloMessage(), deadline)) return false;
  std::string answer;
  auto anyByte = [](const std::string& bytes) { return !bytes.empty(); };
  if (!readUntil(fd, answer, deadline, anyByte)) return false;
  // A D-Bus message begins with its byte order mark, 'l' or 'B'. The rest is not examined, so an
  // error reply also proves that the bus is alive.
  return answer[0] == 'l' || answer[0] == 'B';
}

}  // namespace

std::vector<BusEndpoint> parseBusAddress(const std::string& address) {
  std::vector<BusEndpoint> endpoints;
  for (const std::string& entry : split(address, ';')) {
    std::size_t colon = entry.find(':');
    if (colon == std::string::npos || entry.substr(0, colon) != "unix") continue;
    for (const std::string& pair : split(entry.substr(colon + 1), ',')) {
      std::size_t equals = pair.find('=');
      if (equals == std::string::npos) continue;
      const std::string key = pair.substr(0, equals);
      // Unescaped only after splitting, so an escaped comma or semicolon stays inside its value.
      // Other keys, such as guid, add no endpoint.
      const std::string value = unescape(pair.substr(equals + 1));
      if (key == "path") endpoints.push_back({BusEndpoint::Kind::Path, value});
      if (key == "abstract") endpoints.push_back({BusEndpoint::Kind::Abstract, value});
    }
  }
  return endpoints;
}

std::vector<BusEndpoint> sessionBusEndpoints() {
  // A non-empty address settles the matter even if it yields no endpoint; the runtime directory is
  // tried only when the variable is unset or empty.
  if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) {
    return parseBusAddress(address);
  }
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
    std::string path = std::string(runtime) + "/bus";
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode)) return {{BusEndpoint::Kind::Path, path}};
  }
  return {};
}

bool busAnswers(const std::vector<BusEndpoint>& endpoints, std::chrono::milliseconds bound) {
  const Clock::time_point deadline = Clock::now() + bound;
  for (const BusEndpoint& endpoint : endpoints) {
    int fd = connectTo(endpoint, deadline);
    if (fd < 0) continue;  // the next address, as the bus library does
    bool answers = authenticatesAndAnswers(fd, deadline);
    ::close(fd);
    // Only the first endpoint that connects is judged; if it stays silent, later ones are not
    // tried.
    return answers;
  }
  return false;
}

bool sessionBusAnswers(std::chrono::milliseconds bound) {
  static std::once_flag asked;
  static bool answers = false;
  // Only the bound of the call that runs the probe counts; callers arriving meanwhile wait for it
  // to finish.
  std::call_once(asked, [&] { answers = busAnswers(sessionBusEndpoints(), bound); });
  return answers;
}

bool forgetSilentSessionBus(std::chrono::milliseconds bound) {
  // With no endpoint to probe there is nothing to judge, so the environment is left untouched.
  if (sessionBusEndpoints().empty() || sessionBusAnswers(bound)) return false;
  // An address of an unknown transport: the bus library refuses it at once.
  ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
  return true;
}

}  // namespace velko
