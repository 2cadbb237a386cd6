/*
 * Collects a pop-up menu piece by piece in two parallel vectors, where a text and its command
 * share one index. BeginServerMenu has to come before the items, because the name and id it stores
 * are written into an item at the moment it is added. Base entries sit in a vector of their own
 * that a new menu leaves alone, so later definitions can refer to them by number.
 */
#include "protocol/server_menu_builder.h"

#include "common/gbk.h"
#include "common/text_codec.h"
#include "platform/user_interface.h"

namespace velko {

ServerMenuBuilder::ServerMenuBuilder(MenuPresenter& presenter, UserInterface& ui) : m_presenter(presenter), m_ui(ui) {}

void ServerMenuBuilder::BeginServerMenu(const std::string& name, const std::string& id) {
  m_name = name;
  m_id = id;
  m_texts.clear();
  m_commands.clear();
}

void ServerMenuBuilder::AddServerMenuItem(const std::string& text, const std::string& command) {
  m_texts.push_back(gbktext::replaceAll(text, "$U", m_name));
  m_commands.push_back(gbktext::replaceAll(command, "$u", m_id));
}

void ServerMenuBuilder::AddBaseMenuItem(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= m_baseEntries.size()) return;
  const std::string& entry = m_baseEntries[static_cast<std::size_t>(index)];
  const std::size_t split = gbktext::findChar(entry, ';');
  // An entry without ";" adds nothing, which keeps both vectors equally long.
  if (split == std::string::npos) return;
  AddServerMenuItem(entry.substr(0, split), entry.substr(split + 1));
}

void ServerMenuBuilder::AddBaseMenuItems(std::string_view list) {
  // A number without a "," after it is unfinished and is dropped.
  for (std::size_t comma = gbktext::findChar(list, ','); comma != std::string_view::npos;
       comma = gbktext::findChar(list, ',')) {
    std::string_view number = list.substr(0, comma);
    list.remove_prefix(comma + 1);
    while (!number.empty() && (number.front() == ' ' || number.front() == '\t')) number.remove_prefix(1);
    while (!number.empty() && (number.back() == ' ' || number.back() == '\t')) number.remove_suffix(1);
    int value = 0;
    bool digits = !number.empty();
    for (char c : number) {
      // The limit is tested before the multiplication, so value stays at or below 999999 and
      // cannot overflow. A further digit, as in "1000000", rejects the number.
      if (c < '0' || c > '9' || value > 99999) {
        digits = false;
        break;
      }
      value = value * 10 + (c - '0');
    }
    // The list counts from 1, the vector from 0: "3," adds entry 2. "0," becomes -1, which
    // AddBaseMenuItem refuses.
    if (digits) AddBaseMenuItem(value - 1);
  }
}

void ServerMenuBuilder::AddBaseEntry(const std::string& entry) { m_baseEntries.push_back(entry); }

void ServerMenuBuilder::EndServerMenu(MenuOwner owner) {
  const ScreenPoint at = m_point.value_or(m_presenter.pointerPosition());
  if (!m_presenter.popUp(m_texts, at, owner)) {
    m_ui.messageBox(gbk(u8"MUD菜单初试化失败!"), "Velko", MessageButtons::Ok, MessageIcon::Warning);
  }
}

void ServerMenuBuilder::SetServerMenuPoint(ScreenPoint point) { m_point = point; }

std::optional<std::string> ServerMenuBuilder::GetServerMenuCommand(std::size_t index) const {
  if (index >= m_commands.size()) return std::nullopt;
  return m_commands[index];
}

}  // namespace velko
