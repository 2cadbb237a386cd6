#pragma once
// The login dialog "登录到服务器" without its widgets: the fields that carry
// over from one run to the next, the focus rule, the 60-second
// self-confirmation with its title countdown (dialog timer 10), the
// automatic press (dialog timer 11), both buttons, Cancel, the "保存" box and
// the notices. The Qt dialog shows the boxes and forwards the clicks.

#include <functional>
#include <optional>
#include <string>

#include "sites/login_mode.h"

namespace velko {

class IniFile;
class Scheduler;
class UserInterface;
struct SiteRecord;

// The boxes as the player left them; the port as typed.
struct LoginBoxes {
  std::string host;
  std::string port;
  std::string userName;
  std::string password;
};

// A port box's text as a port: a whole number 0 to 65535, blanks around it allowed.
std::optional<unsigned> ParsePortText(const std::string& text);

class LoginForm {
 public:
  static constexpr int countdownTimer = 10;
  static constexpr int autoPressTimer = 11;
  static constexpr int countdownStart = 60;
  static constexpr int tickMs = 1000;
  static constexpr int autoPressDelayMs = 200;
  // The title from which the last 19 seconds are counted down.
  static const std::string& Title();

  enum class Focus { UserName, Password };

  // The frame builds one form for its lifetime: the auto-press flag comes
  // from the site's AutoStart now and is never set again. `siteList` is
  // "mud.dat".
  LoginForm(SiteRecord& site, IniFile& siteList, UserInterface& ui);
  ~LoginForm();
  LoginForm(const LoginForm&) = delete;
  LoginForm& operator=(const LoginForm&) = delete;

  // The fields, kept across runs.
  std::string host;
  unsigned port = 0;
  std::string userName;
  std::string password;  // in memory only
  LoginMode loginMode = LoginMode::None;
  bool savePassword = false;
  bool autoPress = false;

  // Set by the view for a run.
  std::function<LoginBoxes()> readBoxes;                  // the boxes as they stand
  std::function<void(const std::string&)> setTitle;      // the countdown title
  std::function<void(bool confirmed)> close;             // end the run
  // Set by the frame: the command input takes the keyboard back, its text selected.
  std::function<void()> focusCommandInput;

  // Opens a run on the dialog's own timers; `title` is the designed title.
  void open(Scheduler& scheduler, const std::string& title = Title());
  Focus initialFocus() const { return userName.empty() ? Focus::UserName : Focus::Password; }
  // The fields as the boxes show them when the run opens.
  LoginBoxes boxes() const;

  // The buttons; true when the dialog closed.
  bool pressLogin();
  bool pressRegister();
  void cancel();
  // A click on "保存": the box's new state.
  void toggleSave(bool ticked);
  // The window is going away by other means: stop the run's timers.
  void finish();

  int secondsLeft() const { return m_count; }
  bool running() const { return m_scheduler != nullptr; }

 private:
  // Takes the box values into the fields; false when the port box holds no
  // whole number (the prompt was shown and the port kept).
  bool takeBoxes();
  void tick();
  void autoPressNow();
  bool login(bool automatic);
  void end(bool confirmed);

  SiteRecord& m_site;
  IniFile& m_siteList;
  UserInterface& m_ui;
  Scheduler* m_scheduler = nullptr;
  std::string m_title;
  int m_count = 0;
};

}  // namespace velko
