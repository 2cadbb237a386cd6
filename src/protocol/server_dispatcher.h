#pragma once
// Carries each framed server message to what it concerns. The handshake, the
// version query and the support announcement it answers itself; it shows
// terminal text, closes the connection, fills the site's download address,
// builds the server's menus, hands list messages to the reader registered
// for their list, and announces everything else on its signals.
//
// Its menu state lives for the whole run: a connection's end does not reset it.

#include <array>
#include <string>
#include <string_view>

#include "common/signal.h"
#include "protocol/server_message.h"

namespace velko {

class CommandSink;
class CommandStringState;
class ConnectionControl;
class ListReader;
class MenuCache;
class ServerMenuBuilder;
class TextDisplay;
struct SiteRecord;

class ServerDispatcher {
 public:
  ServerDispatcher(SiteRecord& site, CommandSink& commands, TextDisplay& display, ConnectionControl& connection,
                   CommandStringState& sending, ServerMenuBuilder& menuBuilder, MenuCache& menuCache);

  // One frame as the session cut it out: the site's start byte (when
  // present) and the body, without the end byte.
  void DispatchServerMessage(std::string_view frame);

  // The reader of list '0' (location), '1' (inventory) or '2' (online
  // players); nullptr when its window is gone. Other digits are ignored.
  void setListReader(char digit, ListReader* reader);

  // "ctell": an instant message arrived.
  Signal<const ChatMessage&>& onChatMessage() { return m_onChatMessage; }
  // "qqinf": a profile, the player's own ('0') or another's ('1').
  Signal<const ProfileText&>& onProfileText() { return m_onProfileText; }
  // "alert": the text still holds its "$$" line breaks.
  Signal<const Alert&>& onAlert() { return m_onAlert; }
  Signal<const RoomExits&>& onRoomExits() { return m_onRoomExits; }
  // "ptext", after the text was shown in the terminal when the site shows all:
  // for the public side window and the triggers (source 0).
  Signal<const PublicText&>& onPublicText() { return m_onPublicText; }
  // "licon", before the icon line is shown: fetch the icon when it is missing.
  Signal<const IconLine&>& onIconLine() { return m_onIconLine; }
  // "statu": the text for the HP pane.
  Signal<const StatusText&>& onStatusText() { return m_onStatusText; }

  bool menuOpen() const { return m_menuOpen; }
  int cacheMenu() const { return m_cacheMenu; }

 private:
  void handle(const ChatMessage& message);
  void handle(const ProfileText& message);
  void handle(const Handshake& message);
  void handle(const SupportAnnouncement& message);
  void handle(const DownloadAddress& message);
  void handle(const VersionQuery& message);
  void handle(const Alert& message);
  void handle(const ListAdd& message);
  void handle(const ListRemove& message);
  void handle(const ListClear& message);
  void handle(const RoomExits& message);
  void handle(const PublicText& message);
  void handle(const ClientChat& message);
  void handle(const MenuBaseEntry& message);
  void handle(const MenuBegin& message);
  void handle(const MenuBase& message);
  void handle(const MenuItem& message);
  void handle(const MenuEnd& message);
  void handle(const IgnoredMessage& message);
  void handle(const IconLine& message);
  void handle(const CloseConnection& message);
  void handle(const StatusText& message);
  void handle(const UnknownCode& message);

  ListReader* readerFor(char digit) const;
  bool caching() const;

  SiteRecord& m_site;
  CommandSink& m_commands;
  TextDisplay& m_display;
  ConnectionControl& m_connection;
  CommandStringState& m_sending;
  ServerMenuBuilder& m_menuBuilder;
  MenuCache& m_menuCache;
  std::array<ListReader*, 3> m_readers{};
  bool m_menuOpen = false;
  int m_cacheMenu = 1;

  Signal<const ChatMessage&> m_onChatMessage;
  Signal<const ProfileText&> m_onProfileText;
  Signal<const Alert&> m_onAlert;
  Signal<const RoomExits&> m_onRoomExits;
  Signal<const PublicText&> m_onPublicText;
  Signal<const IconLine&> m_onIconLine;
  Signal<const StatusText&> m_onStatusText;
};

}  // namespace velko
