#pragma once
// The byte layouts of the proxy handshakes, apart from the socket that sends
// them, so that each request and each reply rule can be checked on its own.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velko::proxy {

// Port and address in network order, as the socket keeps them.
// SOCKS4 with a known address (9 bytes), or SOCKS4A by name when address is 0.
std::string Socks4Request(std::uint16_t port, std::uint32_t address, const std::string& host);
// Method selection: 05 01 00, or 05 02 02 00 when username/password is offered.
std::string Socks5Greeting(bool useLogon);
// RFC 1929 request; empty when user or password cannot be said in one length byte.
std::optional<std::string> Socks5Login(const std::string& user, const std::string& password);
// CONNECT with address type 1, or type 3 by name when address is 0; empty when
// the name is too long for its length byte.
std::optional<std::string> Socks5Connect(std::uint32_t address, const std::string& host, std::uint16_t port);
// CONNECT request of an HTTP 1.1 proxy, with Basic credentials when useLogon.
std::string HttpConnect(const std::string& host, int port, bool useLogon, const std::string& user,
                        const std::string& password);

// Whole length of a SOCKS5 connection reply, judged from its first 5 bytes.
int Socks5ReplyLength(const unsigned char* firstFive);

enum class HttpVerdict { Incomplete, Done, Failed };
// Judges the reply header collected so far (it grows one byte per read).
HttpVerdict JudgeHttpReply(std::string_view text);

}  // namespace velko::proxy
