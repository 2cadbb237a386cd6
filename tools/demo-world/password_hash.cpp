/*
 * Writes and checks password records. make draws a random salt and makeWithSalt derives the hash
 * from it; verify takes the count and the salt out of the record and repeats the derivation. As
 * the count is read from the record, old records stay valid when the default changes.
 */
#include "password_hash.h"

#include <charconv>
#include <random>

#include "sha256.h"

namespace velko::demo {

namespace {

constexpr std::string_view kScheme = "pbkdf2-sha256";
constexpr std::size_t kHashBytes = 32;
// Bounds a record read from disk can ask for, so a damaged file cannot make a
// login spin for minutes.
constexpr unsigned kMaxIterations = 1000000;

}  // namespace

std::string PasswordHash::make(std::string_view password, unsigned iterations) {
  std::random_device device;
  std::string salt;
  for (int i = 0; i < 16; ++i) salt += static_cast<char>(device() & 0xFF);
  return makeWithSalt(password, salt, iterations);
}

// The same input gives the same record. The count must lie between 1 and kMaxIterations, or verify
// refuses what was made here.
std::string PasswordHash::makeWithSalt(std::string_view password, std::string_view salt,
                                       unsigned iterations) {
  return std::string(kScheme) + "$" + std::to_string(iterations) + "$" + toHex(salt) + "$" +
         toHex(pbkdf2Sha256(password, salt, iterations, kHashBytes));
}

bool PasswordHash::verify(std::string_view password, std::string_view record) {
  // In "pbkdf2-sha256$20000$..." with a 16-byte salt, the three '$' signs stand at 13, 19 and 52.
  std::size_t a = record.find('$');
  if (a == std::string_view::npos || record.substr(0, a) != kScheme) return false;
  std::size_t b = record.find('$', a + 1);
  if (b == std::string_view::npos) return false;
  std::size_t c = record.find('$', b + 1);
  if (c == std::string_view::npos) return false;
  unsigned iterations = 0;
  std::string_view count = record.substr(a + 1, b - a - 1);
  auto [end, ec] = std::from_chars(count.data(), count.data() + count.size(), iterations);
  if (ec != std::errc() || end != count.data() + count.size() || iterations == 0 ||
      iterations > kMaxIterations)
    return false;
  std::string salt, expected;
  if (!fromHex(record.substr(b + 1, c - b - 1), salt)) return false;
  // The length is checked here because the comparison below reads all 32 bytes.
  if (!fromHex(record.substr(c + 1), expected) || expected.size() != kHashBytes) return false;
  std::string actual = pbkdf2Sha256(password, salt, iterations, kHashBytes);
  // Compare every byte so the time taken does not tell how much matched.
  unsigned char diff = 0;
  for (std::size_t i = 0; i < kHashBytes; ++i)
    diff |= static_cast<unsigned char>(actual[i] ^ expected[i]);
  return diff == 0;
}

}  // namespace velko::demo
