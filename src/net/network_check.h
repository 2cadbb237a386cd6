#pragma once
// Whether the computer has an address that a game server could be reached
// from, which decides whether the login dialog opens by itself at start-up.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace velko {

enum NetworkVerdict : int { NoAddress = 0, PublicAddress = 1, PrivateOnly = 2 };

// The rules over IPv4 addresses (first byte first), in the order given:
// 10/8, 172.16/12 and 192.168/16 are private, 169.254/16 is skipped, any
// other but 127.0.0.1 is public at once.
int ClassifyIpv4Addresses(const std::vector<std::array<std::uint8_t, 4>>& addresses);

// The machine's interface addresses through getifaddrs: those of running,
// non-loopback interfaces. On Linux the host name often resolves only to a
// loopback address (127.0.1.1), which must never count as a connection.
std::vector<std::array<std::uint8_t, 4>> LocalIpv4Addresses();
// A global IPv6 address (2000::/3) on a running interface counts as public;
// unique local ones (fc00::/7) as private.
int ClassifyLocalIpv6();

// 0 no usable address, 1 a public address, 2 only private addresses.
int CheckInternetConnection();

// What start-up shows when the check gives 0.
const std::string& NoInternetMessage();

}  // namespace velko
