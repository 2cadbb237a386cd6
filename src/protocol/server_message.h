#pragma once
// Framed server messages: the site's start byte, a five-letter code, and a
// body. Each code has one row in the table of server_message.cpp: a parser
// from the body to a typed message. Nothing outside this folder reads a body.

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace velko {

// "bnway": the exits of the room, as the direction pad reads them.
struct RoomExits {
  std::string exits;
};

using ServerMessage = std::variant<RoomExits>;

// The message of one frame as the session cut it out (its start byte, when
// present, included; its end byte not). Nothing for a code without a reader.
std::optional<ServerMessage> ParseServerMessage(std::string_view frame, unsigned char startByte);

}  // namespace velko
