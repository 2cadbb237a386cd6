#pragma once
// Stored form of a character's password: PBKDF2-HMAC-SHA-256 with a random
// salt per character, written as "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>".
// The clear password never reaches the players file.

#include <string>
#include <string_view>

namespace velko::demo {

class PasswordHash {
 public:
  static constexpr unsigned kDefaultIterations = 20000;

  // A fresh record for the password, with a salt from the system's random source.
  static std::string make(std::string_view password, unsigned iterations = kDefaultIterations);
  // The record for a given salt; used by make and by the tests.
  static std::string makeWithSalt(std::string_view password, std::string_view salt,
                                  unsigned iterations);
  // True when the record is well formed and was made from this password.
  static bool verify(std::string_view password, std::string_view record);
};

}  // namespace velko::demo
