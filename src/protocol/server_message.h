#pragma once
// Framed server messages: the site's start byte, a five-letter code, and a
// body. Each code has one row in the table of server_message.cpp: a parser
// from the body to a typed message. Nothing outside this folder reads a body.
//
// Positions count bytes of the body (the frame without its start byte), the
// code being bytes 0-4. A malformed message of a known code gives nothing; an
// unknown code, or a body shorter than a code, gives UnknownCode.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "protocol/list_reader.h"

namespace velko {

// "ctell": an instant message, a key=value record.
struct ChatMessage {
  std::string record;
};

// "qqinf": a profile; digit '0' the player's own, '1' another player's.
struct ProfileText {
  char digit = '0';
  std::string text;
};

// "conne": the server's challenge (up to four bytes), answered at once.
struct Handshake {
  std::string challenge;
};

// "suppo": the game speaks this client's protocol.
struct SupportAnnouncement {};

// "dlurl": the base address of icon downloads.
struct DownloadAddress {
  std::string address;
};

// "versi": the server asks for the protocol version.
struct VersionQuery {};

// "alert": a notice; each "$$" stands for a line break.
struct Alert {
  std::string text;
};

// "lbadd": items for list `digit` ('0' location, '1' inventory, '2' online),
// ANSI removed, in the order they came.
struct ListAdd {
  char digit = '0';
  std::vector<ListEntry> entries;
};

// "lbrem": one name to take off list `digit`.
struct ListRemove {
  char digit = '0';
  std::string name;
};

// "lbcle": list `digit` is emptied; `body` is shown when there is no such list.
struct ListClear {
  char digit = '0';
  std::string body;
};

// "bnway": the exits of the room, as the direction pad reads them.
struct RoomExits {
  std::string exits;
};

// "ptext": text for the public side window, CR and LF removed.
struct PublicText {
  std::string text;
};

// "cchat": a line for the terminal.
struct ClientChat {
  std::string text;
};

// "mbadd": a base menu entry, "text;command", ANSI removed.
struct MenuBaseEntry {
  std::string text;
};

// "mbegi": a menu definition begins. cacheFlag 0 keeps it out of the menu cache.
struct MenuBegin {
  std::string name;
  std::string id;
  int cacheFlag = 1;
};

// "mbase": base entry numbers, each followed by "," ("1,2,").
struct MenuBase {
  std::string list;
};

// "mitem": one item of the menu being defined.
struct MenuItem {
  std::string text;
  std::string command;
};

// "mendd": the menu definition is complete.
struct MenuEnd {};

// "bkpic", "cmdba": accepted, nothing to do.
struct IgnoredMessage {};

// "licon": a line showing player icon `number`.
struct IconLine {
  int number = 0;
};

// "cclos", "logou": the server wants the connection closed.
struct CloseConnection {};

// "statu": the text of the HP pane.
struct StatusText {
  std::string text;
};

// A code the client does not know; the whole body.
struct UnknownCode {
  std::string body;
};

using ServerMessage =
    std::variant<ChatMessage, ProfileText, Handshake, SupportAnnouncement, DownloadAddress, VersionQuery, Alert,
                 ListAdd, ListRemove, ListClear, RoomExits, PublicText, ClientChat, MenuBaseEntry, MenuBegin, MenuBase,
                 MenuItem, MenuEnd, IgnoredMessage, IconLine, CloseConnection, StatusText, UnknownCode>;

// The message of one frame as the session cut it out (its start byte, when
// present, included; its end byte not). Nothing for a malformed message of a
// known code, which the client drops without a word.
std::optional<ServerMessage> ParseServerMessage(std::string_view frame, unsigned char startByte);

}  // namespace velko
