#pragma once
// The "connect" handshake: the world sends four challenge bytes, a client of
// ours answers with a two-digit check value (the sum of the challenge bytes
// modulo a shared number), its protocol version and two identity texts.

#include <random>
#include <string>
#include <string_view>

namespace velko::demo {

struct HandshakeSettings {
  int modulus = 97;
  std::string version = "2060";
  std::string identity = "Velko";
  std::string platform = "Linux";
};

class Handshake {
 public:
  explicit Handshake(HandshakeSettings settings);

  // Four bytes drawn from letters and digits, so no frame byte, line end or
  // NUL can ever sit inside the challenge.
  std::string makeChallenge(std::mt19937& random) const;
  std::string expectedAnswer(std::string_view challenge) const;
  // A line that has the answer's shape (six digits and ':'), right or wrong.
  static bool looksLikeAnswer(std::string_view line);
  bool accepts(std::string_view challenge, std::string_view line) const;

 private:
  HandshakeSettings m_settings;
};

}  // namespace velko::demo
