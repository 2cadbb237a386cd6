// Byte layouts of the proxy requests and the rules that judge the replies.
#include "net/proxy_requests.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

namespace velko::proxy {
namespace {

std::string bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out += static_cast<char>(v);
  return out;
}

const std::uint16_t kPort = htons(4000);            // 0F A0
const std::uint32_t kAddress = htonl(0x7F000001u);  // 127.0.0.1

TEST(ProxyRequestsTest, Socks4WithAnAddressIsNineBytes) {
  EXPECT_EQ(Socks4Request(kPort, kAddress, "mud.example"), bytes({4, 1, 0x0F, 0xA0, 127, 0, 0, 1, 0}));
}

TEST(ProxyRequestsTest, Socks4aByNameCarriesTheNameAfterTheEmptyUserId) {
  EXPECT_EQ(Socks4Request(kPort, 0, "mud.example"),
            bytes({4, 1, 0x0F, 0xA0, 0, 0, 0, 1, 0}) + "mud.example" + std::string(1, '\0'));
  EXPECT_EQ(Socks4Request(kPort, 0, "mud.example").size(), 10u + 11u);
}

TEST(ProxyRequestsTest, Socks5GreetingOffersUsernameFirst) {
  EXPECT_EQ(Socks5Greeting(false), bytes({5, 1, 0}));
  EXPECT_EQ(Socks5Greeting(true), bytes({5, 2, 2, 0}));
}

TEST(ProxyRequestsTest, Socks5LoginIsRfc1929) {
  EXPECT_EQ(Socks5Login("user", "secret"), bytes({1, 4}) + "user" + bytes({6}) + "secret");
  EXPECT_EQ(Socks5Login("", ""), bytes({1, 0, 0}));
  EXPECT_FALSE(Socks5Login(std::string(256, 'u'), "p").has_value());
  EXPECT_FALSE(Socks5Login("u", std::string(256, 'p')).has_value());
}

TEST(ProxyRequestsTest, Socks5ConnectByAddressOrByName) {
  EXPECT_EQ(Socks5Connect(kAddress, "mud.example", kPort), bytes({5, 1, 0, 1, 127, 0, 0, 1, 0x0F, 0xA0}));
  EXPECT_EQ(Socks5Connect(0, "mud.example", kPort), bytes({5, 1, 0, 3, 11}) + "mud.example" + bytes({0x0F, 0xA0}));
  EXPECT_FALSE(Socks5Connect(0, std::string(256, 'h'), kPort).has_value());
}

TEST(ProxyRequestsTest, HttpConnectWithoutLogon) {
  EXPECT_EQ(HttpConnect("mud.example", 4000, false, "user", "pass"),
            "CONNECT mud.example:4000 HTTP/1.1\r\nHost: mud.example:4000\r\n\r\n");
}

TEST(ProxyRequestsTest, HttpConnectWithLogonCarriesTheTokenTwice) {
  EXPECT_EQ(HttpConnect("10.0.0.5", 23, true, "user", "pass"),
            "CONNECT 10.0.0.5:23 HTTP/1.1\r\nHost: 10.0.0.5:23\r\n"
            "Authorization: Basic dXNlcjpwYXNz\r\n"
            "Proxy-Authorization: Basic dXNlcjpwYXNz\r\n\r\n");
}

struct ReplyLengthCase {
  std::string head;
  int length;
};

TEST(ProxyRequestsTest, Socks5ReplyLengthFollowsTheAddressType) {
  const ReplyLengthCase cases[] = {
      {bytes({5, 0, 0, 1, 127}), 10},
      {bytes({5, 0, 0, 3, 10}), 17},
      {bytes({5, 0, 0, 3, 0}), 7},
      {bytes({5, 0, 0, 4, 0x20}), 22},  // IPv6: 4 + 16 + 2, whatever the first address byte
      {bytes({5, 0, 0, 9, 2}), 9},      // unknown types are read as a name
  };
  for (const ReplyLengthCase& c : cases) {
    EXPECT_EQ(Socks5ReplyLength(reinterpret_cast<const unsigned char*>(c.head.data())), c.length)
        << "address type " << int(c.head[3]);
  }
}

struct HttpCase {
  std::string text;
  HttpVerdict verdict;
};

class JudgeHttpReplyTest : public ::testing::TestWithParam<HttpCase> {};

TEST_P(JudgeHttpReplyTest, Judges) { EXPECT_EQ(JudgeHttpReply(GetParam().text), GetParam().verdict) << GetParam().text; }

INSTANTIATE_TEST_SUITE_P(
    Replies, JudgeHttpReplyTest,
    ::testing::Values(HttpCase{"", HttpVerdict::Incomplete}, HttpCase{"H", HttpVerdict::Incomplete},
                      HttpCase{"HTTP/", HttpVerdict::Incomplete}, HttpCase{"HTTP/1.1 200", HttpVerdict::Incomplete},
                      HttpCase{"HTTP/1.1 200 OK\r\n", HttpVerdict::Incomplete},
                      HttpCase{"HTTP/1.1 200 OK\r\nVia: x\r\n", HttpVerdict::Incomplete},
                      HttpCase{"HTTP/1.1 200 OK\r\n\r\n", HttpVerdict::Done},
                      HttpCase{"HTTP/1.0 200 Connection established\r\nProxy-agent: x\r\n\r\n", HttpVerdict::Done},
                      HttpCase{"HTTP/1.1 204 No Content\r\n\r\n", HttpVerdict::Done},
                      HttpCase{"X", HttpVerdict::Failed}, HttpCase{"HTTPS", HttpVerdict::Failed},
                      HttpCase{"SSH-2.0-OpenSSH\r\n", HttpVerdict::Failed},
                      HttpCase{"HTTP/1.1 407 Proxy Authentication Required\r\n", HttpVerdict::Failed},
                      HttpCase{"HTTP/1.1 503 Service Unavailable\r\n", HttpVerdict::Failed},
                      HttpCase{"HTTP/1.1\r\n", HttpVerdict::Failed},        // no blank on the status line
                      HttpCase{"HTTP/1.1 \r\n", HttpVerdict::Failed},       // nothing after the blank
                      HttpCase{"HTTP/1.1  200\r\n", HttpVerdict::Failed}));  // the blank is not followed by 2

}  // namespace
}  // namespace velko::proxy
