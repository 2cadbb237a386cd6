#include "protocol/server_message.h"

#include <array>

namespace velko {

namespace {

// The body after the code, without the blanks that separate them.
std::string_view bodyAfterCode(std::string_view body) {
  std::size_t from = body.find_first_not_of(" \t", 5);
  return from == std::string_view::npos ? std::string_view() : body.substr(from);
}

ServerMessage parseRoomExits(std::string_view body) { return RoomExits{std::string(bodyAfterCode(body))}; }

struct Reader {
  std::string_view code;
  ServerMessage (*parse)(std::string_view body);
};

// One row per code that has a reader; the others are not read yet.
constexpr std::array<Reader, 1> kReaders{{
    {"bnway", parseRoomExits},
}};

}  // namespace

std::optional<ServerMessage> ParseServerMessage(std::string_view frame, unsigned char startByte) {
  std::string_view body = frame;
  if (!body.empty() && static_cast<unsigned char>(body[0]) == startByte) body.remove_prefix(1);
  if (body.size() < 5) return std::nullopt;
  for (const Reader& reader : kReaders) {
    if (body.substr(0, 5) == reader.code) return reader.parse(body);
  }
  return std::nullopt;
}

}  // namespace velko
