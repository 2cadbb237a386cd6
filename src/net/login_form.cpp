#include "net/login_form.h"

#include <charconv>
#include <cstdio>

#include "common/ini_file.h"
#include "common/text_codec.h"
#include "platform/scheduler.h"
#include "platform/user_interface.h"
#include "sites/site_record.h"

namespace velko {

namespace {

const std::string& emptyLoginNotice() { return gbk(u8"IP,端号,用户名，密码都不能为空!"); }
const std::string& emptyRegisterNotice() { return gbk(u8"请输入游戏服务的IP和端口号,用户名!"); }
const std::string& portPrompt() { return gbk(u8"端口号必须是0到65535之间的整数!"); }
const std::string& tooLongMessage() { return gbk(u8"用户名不能超过19个字节,网络地址不能超过79个字节!"); }
constexpr std::size_t kMaxUserNameBytes = 19;
constexpr std::size_t kMaxHostBytes = 79;

}  // namespace

std::optional<unsigned> ParsePortText(const std::string& text) {
  std::size_t begin = text.find_first_not_of(" \t");
  std::size_t end = text.find_last_not_of(" \t");
  if (begin == std::string::npos) return std::nullopt;
  const char* first = text.data() + begin;
  const char* last = text.data() + end + 1;
  unsigned value = 0;
  auto [ptr, ec] = std::from_chars(first, last, value);
  if (ec != std::errc() || ptr != last || value > 65535) return std::nullopt;
  return value;
}

const std::string& LoginForm::Title() { return gbk(u8"登录到服务器"); }

LoginForm::LoginForm(SiteRecord& site, IniFile& siteList, UserInterface& ui)
    : savePassword(site.savePassword != 0), autoPress(site.autoStart != 0), m_site(site), m_siteList(siteList), m_ui(ui) {}

LoginForm::~LoginForm() { finish(); }

void LoginForm::open(Scheduler& scheduler, const std::string& title) {
  finish();
  m_scheduler = &scheduler;
  savePassword = m_site.savePassword != 0;
  m_title = title;
  m_count = countdownStart;
  if (autoPress && savePassword) {
    m_scheduler->startTimer(autoPressTimer, autoPressDelayMs, false, [this] { autoPressNow(); });
  }
  m_scheduler->startTimer(countdownTimer, tickMs, true, [this] { tick(); });
}

LoginBoxes LoginForm::boxes() const { return LoginBoxes{host, std::to_string(port), userName, password}; }

bool LoginForm::takeBoxes() {
  if (!readBoxes) return true;
  LoginBoxes b = readBoxes();
  host = b.host;
  userName = b.userName;
  password = b.password;
  std::optional<unsigned> parsed = ParsePortText(b.port);
  if (!parsed) {
    m_ui.messageBox(portPrompt(), Title(), MessageButtons::Ok, MessageIcon::Warning);
    return false;
  }
  port = *parsed;
  // The login record keeps 19 bytes of the name and 79 of the server: a
  // longer one would come back cut at the next start.
  if (userName.size() > kMaxUserNameBytes || host.size() > kMaxHostBytes) {
    m_ui.messageBox(tooLongMessage(), Title(), MessageButtons::Ok, MessageIcon::Warning);
    return false;
  }
  return true;
}

bool LoginForm::pressLogin() { return login(false); }

bool LoginForm::login(bool automatic) {
  // Any press of the button ends the automatic pressing, whatever its
  // outcome, so later runs always wait for the player.
  autoPress = false;
  if (!takeBoxes()) return false;
  if (!password.empty() && !userName.empty() && !host.empty() && port != 0) {
    m_site.user = userName;
    loginMode = LoginMode::Login;
    if (focusCommandInput) focusCommandInput();
    end(true);
    return true;
  }
  // A stored login that is incomplete: the automatic press waits for the
  // player without a word.
  if (!automatic) m_ui.notice(emptyLoginNotice(), Title());
  return false;
}

bool LoginForm::pressRegister() {
  if (!takeBoxes()) return false;
  if (!host.empty() && !userName.empty() && port != 0) {
    m_site.user = userName;
    autoPress = false;
    loginMode = LoginMode::NewCharacter;
    end(true);
    return true;
  }
  m_ui.notice(emptyRegisterNotice(), Title());
  return false;
}

void LoginForm::cancel() {
  // The name the run opened with (or last taken by a button), not the box.
  if (!userName.empty()) m_site.user = userName;
  loginMode = LoginMode::None;
  end(false);
}

void LoginForm::toggleSave(bool ticked) {
  takeBoxes();
  savePassword = ticked;
  m_site.savePassword = ticked ? 1 : 0;
  m_siteList.writeString(m_site.name.str(), "SavePwd", ticked ? "1" : "0");
}

void LoginForm::tick() {
  if (m_count >= 21) {
    --m_count;
    return;
  }
  --m_count;
  if (m_count > 0) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", m_count);
    if (setTitle) setTitle(m_title + ": " + text + gbk(u8"秒后关闭!"));
    return;
  }
  // Confirmed as the boxes stand, without the button's checks; the login
  // mode stays as the session set it.
  if (readBoxes) {
    LoginBoxes b = readBoxes();
    host = b.host;
    userName = b.userName;
    password = b.password;
    if (std::optional<unsigned> parsed = ParsePortText(b.port)) port = *parsed;
  }
  end(true);
}

void LoginForm::autoPressNow() {
  if (m_scheduler) m_scheduler->stopTimer(autoPressTimer);
  login(true);
}

void LoginForm::finish() {
  if (!m_scheduler) return;
  m_scheduler->stopTimer(countdownTimer);
  m_scheduler->stopTimer(autoPressTimer);
  m_scheduler = nullptr;
}

void LoginForm::end(bool confirmed) {
  finish();
  if (close) close(confirmed);
}

}  // namespace velko
