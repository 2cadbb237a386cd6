#pragma once
// The auto-login: a consumer of the session's line pipeline, after trigger
// matching. A line holding the site's name prompt is answered with the
// character's name, a line holding the password prompt with the password
// (never echoed), each after a pause of 100 ms. The login mode and state
// belong to the session; this class reads and moves them through
// LoginProgress.

#include <functional>
#include <string>

#include "sites/login_mode.h"
#include "sites/paused_steps.h"

namespace velko {

class CommandSink;
class Scheduler;
class StatusPane;
class TextDisplay;
struct SiteRecord;

// The session's auto-login state as the auto-login sees it.
class LoginProgress {
 public:
  virtual ~LoginProgress() = default;
  virtual LoginMode loginMode() const = 0;
  virtual LoginState loginState() const = 0;
  virtual void setLoginState(LoginState state) = 0;
  virtual std::string userName() const = 0;
  virtual std::string password() const = 0;
};

// Adapts any session type with the accessors of that name.
template <class S>
class LoginProgressOf : public LoginProgress {
 public:
  explicit LoginProgressOf(S& session) : m_session(session) {}
  LoginMode loginMode() const override { return m_session.loginMode(); }
  LoginState loginState() const override { return m_session.loginState(); }
  void setLoginState(LoginState state) override { m_session.setLoginState(state); }
  std::string userName() const override { return m_session.userName(); }
  std::string password() const override { return m_session.password(); }

 private:
  S& m_session;
};

class AutoLogin {
 public:
  static constexpr int pauseMs = 100;
  // The frame's timer that carries the pauses before the answers.
  static constexpr int pauseTimer = 71;

  // What the auto-login asks of other parts; unset seams do nothing.
  struct Seams {
    // The command input gets the focus unless the frame is minimised.
    std::function<void()> focusCommandInput;
    // SetTrayTip: an empty text shows "<name>在<host>".
    std::function<void(const std::string&)> setTrayTip;
  };

  AutoLogin(const SiteRecord& site, LoginProgress& progress, CommandSink& commands, TextDisplay& display,
            StatusPane& statusPane, Scheduler& scheduler, Seams seams = {});

  // AnswerLoginPrompt(line): the login state moves at once, so the next line
  // already sees it; the answer itself goes out after the pause.
  void AnswerLoginPrompt(const std::string& line);

  // Drops answers still waiting for their pause (the connection went away).
  void cancelPending() { m_steps.clear(); }
  bool answersPending() const { return !m_steps.idle(); }

 private:
  bool awaitingName() const;
  bool awaitingPassword() const;
  void answerName();
  void answerPassword();

  const SiteRecord& m_site;
  LoginProgress& m_progress;
  CommandSink& m_commands;
  TextDisplay& m_display;
  StatusPane& m_statusPane;
  Seams m_seams;
  PausedSteps m_steps;
};

}  // namespace velko
