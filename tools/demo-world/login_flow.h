#pragma once
// The conversation that turns a fresh connection into a character in the
// world: the English name, then the password of a known character, or for a
// new one a password given twice, a Chinese name and a gender. The prompts
// are the texts the client's auto-login waits for.

#include <string>
#include <string_view>

#include "echo_option.h"
#include "player_store.h"
#include "world.h"

namespace velko::demo {

class LoginFlow {
 public:
  enum class Outcome { Continue, Entered, Drop };
  struct Result {
    std::string reply;
    Outcome outcome = Outcome::Continue;
    std::string playerId;
    bool created = false;
  };

  // The banner and the name prompt, sent when a player connects.
  static std::string greeting();
  static const std::string& namePrompt();
  static const std::string& passwordPrompt();

  // echo: the connection's echo option, which outlives the login.
  LoginFlow(PlayerStore& store, const World& world, EchoOption& echo, unsigned hashIterations);
  Result handle(std::string_view line);

 private:
  enum class Step { Name, Password, NewPassword, ConfirmPassword, ChineseName, Gender };

  Result onName(std::string_view line);
  Result onPassword(std::string_view line);
  Result onNewPassword(std::string_view line);
  Result onConfirmPassword(std::string_view line);
  Result onChineseName(std::string_view line);
  Result onGender(std::string_view line);
  Result refuse(std::string reply);
  std::string askingForPassword(std::string reply);

  PlayerStore& m_store;
  const World& m_world;
  EchoOption& m_echo;
  unsigned m_hashIterations;
  Step m_step = Step::Name;
  std::string m_id;
  std::string m_pendingHash;  // the new password, hashed as soon as it arrives
  std::string m_chineseName;
  int m_wrongPasswords = 0;
  int m_badAnswers = 0;
};

bool isValidPlayerId(std::string_view id);
// One to six GB2312 Chinese characters and nothing else.
bool isValidChineseName(std::string_view name);

}  // namespace velko::demo
