#pragma once
// The telnet command bytes (RFC 854) that the filter and the option layer read and write.

namespace velko::telnet {

constexpr unsigned char IAC = 0xFF;
constexpr unsigned char DONT = 0xFE;
constexpr unsigned char DO = 0xFD;
constexpr unsigned char WONT = 0xFC;
constexpr unsigned char WILL = 0xFB;
constexpr unsigned char SB = 0xFA;
constexpr unsigned char GA = 0xF9;
constexpr unsigned char SE = 0xF0;
constexpr unsigned char EOR = 0xEF;

}  // namespace velko::telnet
