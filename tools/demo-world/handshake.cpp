/*
 * Makes the challenge and checks an answer by building the one correct line and comparing all of
 * it, so the version and both texts must match as well as the check value.
 */
#include "handshake.h"

#include <cstdio>

namespace velko::demo {

Handshake::Handshake(HandshakeSettings settings) : m_settings(std::move(settings)) {}

std::string Handshake::makeChallenge(std::mt19937& random) const {
  static constexpr std::string_view kAlphabet =
      "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
  std::string challenge;
  for (int i = 0; i < 4; ++i) challenge += kAlphabet[pick(random)];
  return challenge;
}

std::string Handshake::expectedAnswer(std::string_view challenge) const {
  unsigned sum = 0;
  for (char c : challenge) sum += static_cast<unsigned char>(c);
  int modulus = m_settings.modulus > 0 ? m_settings.modulus : 97;
  char check[16];
  // The challenge "0000" sums to 4 * 48 = 192, and 192 % 97 is 95. Small remainders get a leading
  // zero, which together with a four-digit version keeps the six digits looksLikeAnswer expects.
  std::snprintf(check, sizeof check, "%02u", sum % static_cast<unsigned>(modulus));
  return std::string(check) + m_settings.version + ":" + m_settings.identity + "-" +
         m_settings.platform;
}

bool Handshake::looksLikeAnswer(std::string_view line) {
  if (line.size() < 7 || line[6] != ':') return false;
  for (std::size_t i = 0; i < 6; ++i)
    if (line[i] < '0' || line[i] > '9') return false;
  return true;
}

bool Handshake::accepts(std::string_view challenge, std::string_view line) const {
  return line == expectedAnswer(challenge);
}

}  // namespace velko::demo
