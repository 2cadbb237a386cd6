/*
 * Builds the bytes that open a SOCKS4, SOCKS5 or HTTP CONNECT tunnel and judges how far a proxy's
 * reply has come. The functions hold no state and do no input or output, so a result depends on
 * the arguments alone. In the SOCKS requests an address of 0 leaves the host name for the proxy to
 * resolve.
 */
#include "net/proxy_requests.h"

#include <algorithm>

#include "net/base64.h"

namespace velko::proxy {

namespace {

// Copies the memory as it lies, without swapping bytes, so port and address must already be in
// network order.
void appendBytes(std::string& out, const void* data, std::size_t length) {
  out.append(static_cast<const char*>(data), length);
}

}  // namespace

std::string Socks4Request(std::uint16_t port, std::uint32_t address, const std::string& host) {
  std::string out{'\x04', '\x01'};
  appendBytes(out, &port, 2);
  if (address != 0) {
    appendBytes(out, &address, 4);
    out += '\0';  // empty user id
    return out;
  }
  // 0.0.0.1 tells a 4A proxy that the name follows the user id.
  out += std::string{'\0', '\0', '\0', '\x01', '\0'};
  out += host;
  out += '\0';
  return out;
}

std::string Socks5Greeting(bool useLogon) {
  if (useLogon) return std::string{'\x05', '\x02', '\x02', '\0'};
  return std::string{'\x05', '\x01', '\0'};
}

std::optional<std::string> Socks5Login(const std::string& user, const std::string& password) {
  // Each length is cast to one byte: 256 would go out as 0 and the text would be read as the next
  // field.
  if (user.size() > 255 || password.size() > 255) return std::nullopt;
  std::string out{'\x01'};
  out += static_cast<char>(user.size());
  out += user;
  out += static_cast<char>(password.size());
  out += password;
  return out;
}

std::optional<std::string> Socks5Connect(std::uint32_t address, const std::string& host, std::uint16_t port) {
  std::string out{'\x05', '\x01', '\0'};
  if (address != 0) {
    out += '\x01';
    appendBytes(out, &address, 4);
  } else {
    if (host.size() > 255) return std::nullopt;
    out += '\x03';
    out += static_cast<char>(host.size());
    out += host;
  }
  appendBytes(out, &port, 2);
  return out;
}

std::string HttpConnect(const std::string& host, int port, bool useLogon, const std::string& user,
                        const std::string& password) {
  std::string out = "CONNECT " + host + ":" + std::to_string(port) + " HTTP/1.1\r\nHost: " + host + ":" +
                    std::to_string(port) + "\r\n";
  if (useLogon) {
    // Some proxies look at the one header, some at the other: both carry the token.
    std::string token = Base64Encode(user + ":" + password);
    out += "Authorization: Basic " + token + "\r\n";
    out += "Proxy-Authorization: Basic " + token + "\r\n";
  }
  out += "\r\n";
  return out;
}

int Socks5ReplyLength(const unsigned char* firstFive) {
  switch (firstFive[3]) {
    case 1:
      return 10;
    case 4:
      // An IPv6 bound address: 16 address bytes, read whole so that no reply
      // byte is left behind to be taken for game text.
      return 22;
    default:
      // 4 header bytes, the length byte, the name and 2 port bytes: a name of 11 bytes gives 18.
      return 7 + firstFive[4];
  }
}

HttpVerdict JudgeHttpReply(std::string_view text) {
  constexpr std::string_view kStart = "HTTP/";
  std::size_t head = std::min(text.size(), kStart.size());
  if (text.substr(0, head) != kStart.substr(0, head)) return HttpVerdict::Failed;
  std::size_t lineEnd = text.find("\r\n");
  if (lineEnd == std::string_view::npos) return HttpVerdict::Incomplete;
  std::size_t blank = text.find(' ');
  // In "HTTP/1.1 200 OK" the first space is at 8 and the '2' at 9. A space before the line end
  // keeps the next index in range.
  if (blank == std::string_view::npos || blank > lineEnd || text[blank + 1] != '2') return HttpVerdict::Failed;
  // Tests the tail only, so it must be asked after each byte: anything read past the blank line
  // would hide the header's end.
  if (text.size() >= 4 && text.substr(text.size() - 4) == "\r\n\r\n") return HttpVerdict::Done;
  return HttpVerdict::Incomplete;
}

}  // namespace velko::proxy
