/*
 * Parses each frame from the server into one typed message and hands it to the matching handle()
 * overload. An overload answers over the command sink, changes the site record, shows text, feeds
 * a list reader or menu builder, or notifies a signal that others follow. Most messages stand
 * alone, but a menu spans several: its begin sets the open state and the cache flag that the
 * following entries and the end depend on.
 */
#include "protocol/server_dispatcher.h"

#include <cstdio>

#include "common/text_codec.h"
#include "platform/roles/command_sink.h"
#include "platform/roles/command_string_state.h"
#include "platform/roles/connection_control.h"
#include "platform/roles/text_display.h"
#include "protocol/list_reader.h"
#include "protocol/menu_cache.h"
#include "protocol/server_menu_builder.h"
#include "sites/site_record.h"

namespace velko {

namespace {

// The protocol version this client speaks, and who it says it is.
constexpr const char* kVersion = "2060";
constexpr const char* kClientName = "Velko";
constexpr const char* kClientPlatform = "Linux";
// Servers check the handshake with the same modulus.
constexpr unsigned kHandshakeModulus = 97;

}  // namespace

ServerDispatcher::ServerDispatcher(SiteRecord& site, CommandSink& commands, TextDisplay& display,
                                   ConnectionControl& connection, CommandStringState& sending,
                                   ServerMenuBuilder& menuBuilder, MenuCache& menuCache)
    : m_site(site),
      m_commands(commands),
      m_display(display),
      m_connection(connection),
      m_sending(sending),
      m_menuBuilder(menuBuilder),
      m_menuCache(menuCache) {}

// A frame that does not parse is dropped without notice. The visit picks the overload by the
// message's type, so a new message type needs its own handle() to compile.
void ServerDispatcher::DispatchServerMessage(std::string_view frame) {
  std::optional<ServerMessage> message =
      ParseServerMessage(frame, static_cast<unsigned char>(m_site.frameStartByte & 0xFF));
  if (message) std::visit([this](const auto& m) { handle(m); }, *message);
}

// Digits outside '0' to '2' are ignored. Setting nullptr takes a reader out again, after which
// readerFor() answers as if none had been set.
void ServerDispatcher::setListReader(char digit, ListReader* reader) {
  if (digit >= '0' && digit <= '2') m_readers[static_cast<std::size_t>(digit - '0')] = reader;
}

ListReader* ServerDispatcher::readerFor(char digit) const {
  if (digit < '0' || digit > '2') return nullptr;
  return m_readers[static_cast<std::size_t>(digit - '0')];
}

// Both must agree: the player's cache option and the flag the server sent with the menu.
bool ServerDispatcher::caching() const { return m_site.cacheOption != 0 && m_cacheMenu != 0; }

void ServerDispatcher::handle(const ChatMessage& message) { m_onChatMessage.notify(message); }

void ServerDispatcher::handle(const ProfileText& message) { m_onProfileText.notify(message); }

void ServerDispatcher::handle(const Handshake& message) {
  unsigned sum = 0;
  // The cast makes bytes from 0x80 up count as 128 to 255; a signed char would add them as
  // negative numbers and change the sum.
  for (char c : message.challenge) sum += static_cast<unsigned char>(c);
  char answer[64];
  // For the challenge "ab" the sum is 97+98=195, and 195 % 97 is 1, so the answer is
  // "012060:Velko-Linux". The remainder is below 97 and always fills exactly two digits.
  std::snprintf(answer, sizeof answer, "%02u%s:%s-%s", sum % kHandshakeModulus, kVersion, kClientName,
                kClientPlatform);
  // SendCommand ends the line with CR LF.
  m_commands.SendCommand(answer, false);
}

void ServerDispatcher::handle(const SupportAnnouncement&) {
  m_display.ShowText(gbk(u8"这个Mud支持Velko!"), true, true);
  m_site.protocolSupport = 1;
}

void ServerDispatcher::handle(const DownloadAddress& message) {
  // A cut address would lead the icon downloads astray: one that does not
  // fit the field is refused whole and the old one stays.
  if (!decltype(m_site.downloadAddress)::fits(message.address)) return;
  m_site.downloadAddress = message.address;
}

void ServerDispatcher::handle(const VersionQuery&) { m_commands.SendCommand(kVersion, false); }

void ServerDispatcher::handle(const Alert& message) { m_onAlert.notify(message); }

void ServerDispatcher::handle(const ListAdd& message) {
  ListReader* reader = readerFor(message.digit);
  // Without a reader, or with no entries, the message is dropped and nothing is shown.
  if (reader != nullptr && !message.entries.empty()) reader->addEntries(message.entries);
}

void ServerDispatcher::handle(const ListRemove& message) {
  if (ListReader* reader = readerFor(message.digit)) reader->removeEntry(message.name);
}

void ServerDispatcher::handle(const ListClear& message) {
  if (ListReader* reader = readerFor(message.digit)) {
    reader->clearEntries();
  } else {
    // Unlike adding and removing, a clear with no reader for its digit is shown as plain text.
    m_display.ShowText(message.body, true, true);
  }
}

void ServerDispatcher::handle(const RoomExits& message) { m_onRoomExits.notify(message); }

void ServerDispatcher::handle(const PublicText& message) {
  // The option governs only the display here; listeners get the message either way.
  if (m_site.showAll != 0) m_display.ShowText(message.text, true, true);
  m_onPublicText.notify(message);
}

void ServerDispatcher::handle(const ClientChat& message) {
  // While a command string is being sent its echo row stays open for the answer.
  m_display.ShowText(message.text, !m_sending.IsSendingCommandString(), true);
}

void ServerDispatcher::handle(const MenuBaseEntry& message) { m_menuBuilder.AddBaseEntry(message.text); }

void ServerDispatcher::handle(const MenuBegin& message) {
  // Must be stored before caching() is asked, or the flag of the previous menu would decide about
  // this one.
  m_cacheMenu = message.cacheFlag;
  if (caching()) m_menuCache.begin(message.name, message.id);
  m_menuBuilder.BeginServerMenu(message.name, message.id);
  m_menuOpen = true;
}

void ServerDispatcher::handle(const MenuBase& message) {
  // Entries arriving outside a begin and end pair are ignored, so neither the builder nor the
  // cache gets items for a menu that was not begun.
  if (!m_menuOpen) return;
  if (caching()) m_menuCache.base(message.list);
  m_menuBuilder.AddBaseMenuItems(message.list);
}

void ServerDispatcher::handle(const MenuItem& message) {
  if (!m_menuOpen) return;
  // The cache records the same steps the builder gets, in the same order, while the menu is being
  // built.
  if (caching()) m_menuCache.item(message.text, message.command);
  m_menuBuilder.AddServerMenuItem(message.text, message.command);
}

void ServerDispatcher::handle(const MenuEnd&) {
  if (!m_menuOpen) return;
  // Has to come before the flag is reset below; otherwise the cache would be told of the end of a
  // menu the server had excluded from it.
  if (caching()) m_menuCache.end();
  m_menuBuilder.EndServerMenu(MenuOwner::SidePanel);
  m_menuOpen = false;
  // Back to the value that lets the cache option alone decide, until the next begin brings its own
  // flag.
  m_cacheMenu = 1;
}

void ServerDispatcher::handle(const IgnoredMessage&) {}

void ServerDispatcher::handle(const IconLine& message) {
  m_onIconLine.notify(message);
  // The terminal draws icon n in place of this line.
  char line[16];
  // Icon 7 gives "``[00007]". Five digits are the least, not the most; even the longest 32-bit
  // number, 11 characters with its sign, fills the 16 bytes exactly with the terminating NUL.
  std::snprintf(line, sizeof line, "``[%05d]", message.number);
  m_display.ShowText(line, true, true);
}

void ServerDispatcher::handle(const CloseConnection&) { m_connection.Disconnect(); }

void ServerDispatcher::handle(const StatusText& message) { m_onStatusText.notify(message); }

// A code the parser does not know is shown to the player with its body, not dropped.
void ServerDispatcher::handle(const UnknownCode& message) {
  m_display.ShowText(gbk(u8"错误命令:") + message.body, true, true);
}

}  // namespace velko
