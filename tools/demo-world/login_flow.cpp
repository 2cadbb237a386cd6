/*
 * Leads a connection through a login one line at a time: handle passes each line to the method of
 * the current step, which checks it, moves m_step on and returns the next prompt. A known name
 * needs only its password, while a new one passes four more steps, and its record reaches the
 * store only at the last. Refused answers count towards one shared limit, wrong passwords of a
 * known character towards their own.
 */
#include "login_flow.h"

#include "common/gbk.h"
#include "common/text_codec.h"
#include "password_hash.h"
#include "protocol_messages.h"

namespace velko::demo {

namespace {

constexpr int kMaxWrongPasswords = 3;
constexpr int kMaxBadAnswers = 10;

// Only spaces are cut; a line of nothing but spaces gives an empty string, which the callers then
// refuse.
std::string lowerTrimmed(std::string_view line) {
  std::size_t a = line.find_first_not_of(' ');
  if (a == std::string_view::npos) return {};
  std::size_t b = line.find_last_not_of(' ');
  return gbktext::toLowerAscii(line.substr(a, b - a + 1));
}

// The first icon of a new character: any of the player pictures, chosen by name
// so that the same name always starts with the same face.
int firstIcon(std::string_view id) {
  // "ab" gives 97 * 31 + 98 = 3105, and 3105 % 200 + 1 makes icon 106. The sum is unsigned, so a
  // long name wraps instead of overflowing.
  unsigned sum = 0;
  for (char c : id) sum = sum * 31 + static_cast<unsigned char>(c);
  return static_cast<int>(sum % 200) + 1;
}

}  // namespace

const std::string& LoginFlow::namePrompt() {
  return gbk(u8"您的英文名字(新玩家可以选择一喜欢的名字)：");
}

const std::string& LoginFlow::passwordPrompt() {
  return gbk(u8"这个角色已经存在，请输入该角色的密码：");
}

std::string LoginFlow::greeting() {
  return "\r\n\033[1;33m" +
         gbk(u8"                    乌  尔  马  伦") + "\033[2;37;0m\r\n\r\n" +
         gbk(u8"    欢迎来到乌尔马伦，一个小小的演示世界。") + "\r\n" +
         gbk(u8"    这里可以试到 Velko 客户端的每一项功能。") + "\r\n\r\n" + namePrompt();
}

LoginFlow::LoginFlow(PlayerStore& store, const World& world, EchoOption& echo, unsigned hashIterations)
    : m_store(store), m_world(world), m_echo(echo), m_hashIterations(hashIterations) {}

// The echo is taken before every prompt for a password, so the client keeps
// the answer out of sight. Only an accepted password gives it back, because
// clients take that as the moment of login; a connection dropped after wrong
// passwords ends the mode by its closing.
std::string LoginFlow::askingForPassword(std::string reply) { return m_echo.offer() + reply; }

LoginFlow::Result LoginFlow::handle(std::string_view line) {
  switch (m_step) {
    case Step::Name: return onName(line);
    case Step::Password: return onPassword(line);
    case Step::NewPassword: return onNewPassword(line);
    case Step::ConfirmPassword: return onConfirmPassword(line);
    case Step::ChineseName: return onChineseName(line);
    case Step::Gender: return onGender(line);
  }
  return {};
}

// m_badAnswers runs on through the steps and is not set back, so nine refusals are answered in the
// whole login and the tenth drops the connection.
LoginFlow::Result LoginFlow::refuse(std::string reply) {
  if (++m_badAnswers >= kMaxBadAnswers)
    return {gbk(u8"\r\n再见。\r\n"), Outcome::Drop, {}, false};
  return {std::move(reply), Outcome::Continue, {}, false};
}

LoginFlow::Result LoginFlow::onName(std::string_view line) {
  std::string id = lowerTrimmed(line);
  if (!isValidPlayerId(id) || m_world.npc(id) || m_world.itemKind(id))
    return refuse(gbk(u8"对不起，英文名字必须是二到十二个英文字母，而且不能和世界里的东西重名。") +
                  "\r\n" + namePrompt());
  m_id = id;
  if (m_store.find(id)) {
    m_step = Step::Password;
    return {askingForPassword(passwordPrompt()), Outcome::Continue, {}, false};
  }
  m_step = Step::NewPassword;
  return {gbk(u8"这是一个新角色的名字。") + "\r\n" + askingForPassword(gbk(u8"请设定这个新角色的密码：")),
          Outcome::Continue, {}, false};
}

LoginFlow::Result LoginFlow::onPassword(std::string_view line) {
  // The record is looked up afresh, and a missing one counts as a wrong password. The line is
  // taken as it came, so spaces and capitals matter.
  PlayerRecord* record = m_store.find(m_id);
  if (record && PasswordHash::verify(line, record->passwordRecord)) {
    return {m_echo.withdraw() + "\r\n", Outcome::Entered, m_id, false};
  }
  if (++m_wrongPasswords >= kMaxWrongPasswords)
    return {gbk(u8"密码错误，再见。") + "\r\n", Outcome::Drop, {}, false};
  return {askingForPassword(gbk(u8"密码错误！") + "\r\n" + passwordPrompt()), Outcome::Continue, {}, false};
}

LoginFlow::Result LoginFlow::onNewPassword(std::string_view line) {
  // The limits count bytes, so a GBK character counts as two.
  if (line.size() < 3 || line.size() > 32)
    return refuse(askingForPassword(gbk(u8"密码必须是三到三十二个字符，请重新设定：")));
  m_pendingHash = PasswordHash::make(line, m_hashIterations);
  m_step = Step::ConfirmPassword;
  return {askingForPassword(gbk(u8"请再输入一次密码确认：")), Outcome::Continue, {}, false};
}

LoginFlow::Result LoginFlow::onConfirmPassword(std::string_view line) {
  // The first entry exists only as a salted hash, so the second is checked against it rather than
  // compared as text. A mismatch starts again at the new password.
  if (!PasswordHash::verify(line, m_pendingHash)) {
    m_pendingHash.clear();
    m_step = Step::NewPassword;
    return refuse(askingForPassword(gbk(u8"两次输入的密码不一样，请重新设定这个新角色的密码：")));
  }
  m_step = Step::ChineseName;
  return {m_echo.withdraw() + "\r\n" + gbk(u8"请输入您的中文名字："),
          Outcome::Continue, {}, false};
}

LoginFlow::Result LoginFlow::onChineseName(std::string_view line) {
  std::string name = lowerTrimmed(line);
  if (!isValidChineseName(name))
    return refuse(gbk(u8"中文名字必须是一到六个汉字，请重新输入："));
  m_chineseName = name;
  m_step = Step::Gender;
  return {gbk(u8"您要扮演男性(m)还是女性(f)的角色？"), Outcome::Continue, {}, false};
}

LoginFlow::Result LoginFlow::onGender(std::string_view line) {
  std::string answer = lowerTrimmed(line);
  if (answer != "m" && answer != "f") return refuse(gbk(u8"请输入 m 或者 f："));
  // Nothing was stored before this point, so a new player who leaves halfway leaves no record
  // behind, and the name stays free.
  PlayerRecord record;
  record.id = m_id;
  record.name = m_chineseName;
  record.gender = answer[0];
  record.icon = firstIcon(m_id);
  record.room = std::string(World::kStartRoom);
  record.passwordRecord = m_pendingHash;
  record.inventory = {"cloth", "mantou"};
  if (!m_store.add(std::move(record))) {
    // Someone else finished creating the same name first.
    m_step = Step::Name;
    return {gbk(u8"这个名字刚刚被别人用了，请另选一个。") + "\r\n" + namePrompt(),
            Outcome::Continue, {}, false};
  }
  m_pendingHash.clear();
  return {{}, Outcome::Entered, m_id, true};
}

// Capitals are refused, so a caller has to lower the name first, as onName does.
bool isValidPlayerId(std::string_view id) {
  if (id.size() < 2 || id.size() > 12) return false;
  for (char c : id)
    if (c < 'a' || c > 'z') return false;
  return true;
}

bool isValidChineseName(std::string_view name) {
  // Six characters of two bytes each make the 12; an odd length cannot be whole pairs.
  if (name.empty() || name.size() > 12 || name.size() % 2 != 0) return false;
  for (std::size_t i = 0; i < name.size(); i += 2) {
    // Lead bytes 0xB0 to 0xF7 are the GB2312 rows of Chinese characters; ASCII letters, digits and
    // full-width signs lie below and are refused.
    auto lead = static_cast<unsigned char>(name[i]);
    auto trail = static_cast<unsigned char>(name[i + 1]);
    if (lead < 0xB0 || lead > 0xF7 || trail < 0xA1 || trail > 0xFE) return false;
  }
  return true;
}

}  // namespace velko::demo
