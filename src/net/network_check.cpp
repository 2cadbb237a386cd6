/*
 * Sorts the machine's addresses into public, private or none. IPv4 and IPv6 each get a verdict
 * from the running interfaces, and CheckInternetConnection() combines them, a public address in
 * either outranking private ones.
 */
#include "net/network_check.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <cstring>

#include "common/text_codec.h"

namespace velko {

namespace {

bool isPrivate(const std::array<std::uint8_t, 4>& a) {
  return a[0] == 10 || (a[0] == 172 && a[1] >= 16 && a[1] <= 31) || (a[0] == 192 && a[1] == 168);
}

template <typename Visit>
void forEachRunningAddress(int family, Visit visit) {
  ifaddrs* list = nullptr;
  // On failure nothing is visited, so the callers end up with an empty list or NoAddress.
  if (::getifaddrs(&list) != 0) return;
  for (ifaddrs* it = list; it != nullptr; it = it->ifa_next) {
    if (it->ifa_addr == nullptr || it->ifa_addr->sa_family != family) continue;
    if ((it->ifa_flags & IFF_UP) == 0 || (it->ifa_flags & IFF_LOOPBACK) != 0) continue;
    visit(*it->ifa_addr);
  }
  ::freeifaddrs(list);
}

}  // namespace

int ClassifyIpv4Addresses(const std::vector<std::array<std::uint8_t, 4>>& addresses) {
  bool privateSeen = false;
  for (const auto& a : addresses) {
    if (isPrivate(a)) {
      privateSeen = true;
      continue;
    }
    if (a[0] == 169 && a[1] == 254) continue;
    if (a == std::array<std::uint8_t, 4>{127, 0, 0, 1}) continue;
    return PublicAddress;
  }
  return privateSeen ? PrivateOnly : NoAddress;
}

std::vector<std::array<std::uint8_t, 4>> LocalIpv4Addresses() {
  std::vector<std::array<std::uint8_t, 4>> out;
  forEachRunningAddress(AF_INET, [&](const sockaddr& addr) {
    std::array<std::uint8_t, 4> bytes{};
    // sin_addr is in network byte order, so the first byte of the dotted form lands at index 0,
    // where isPrivate() looks for it.
    std::memcpy(bytes.data(), &reinterpret_cast<const sockaddr_in&>(addr).sin_addr, 4);
    out.push_back(bytes);
  });
  return out;
}

int ClassifyLocalIpv6() {
  int verdict = NoAddress;
  forEachRunningAddress(AF_INET6, [&](const sockaddr& addr) {
    const std::uint8_t first = reinterpret_cast<const sockaddr_in6&>(addr).sin6_addr.s6_addr[0];
    // The mask keeps the top three bits, so first bytes 0x20 to 0x3F match; the test below takes
    // 0xFC and 0xFD. A link-local fe80 address matches neither.
    if ((first & 0xE0) == 0x20) {
      verdict = PublicAddress;
    } else if ((first & 0xFE) == 0xFC && verdict == NoAddress) {
      verdict = PrivateOnly;
    }
  });
  return verdict;
}

int CheckInternetConnection() {
  int verdict = ClassifyIpv4Addresses(LocalIpv4Addresses());
  if (verdict == PublicAddress) return verdict;
  int v6 = ClassifyLocalIpv6();
  if (v6 == PublicAddress) return v6;
  return verdict == PrivateOnly || v6 == PrivateOnly ? PrivateOnly : NoAddress;
}

const std::string& NoInternetMessage() {
  return gbk(u8"你的计算机还没有与Internet连接,现在还无法登录任何游戏!\n请你在确认你已经连接到了Internet后按登录:)");
}

}  // namespace velko
