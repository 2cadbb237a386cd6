/*
 * Turns the body of a framed server message into a typed value. ParseServerMessage takes off the
 * start byte, looks the first five bytes up in a table and passes the whole body, code included,
 * to the parser of that row. The parsers therefore count from the code's first byte, and they can
 * rely on at least five bytes but must check for more. They keep no state, and the messages own
 * copies of their text, so a result may outlive the frame.
 */
#include "protocol/server_message.h"

#include <array>
#include <climits>

#include "common/ansi_strip.h"
#include "common/gbk.h"

namespace velko {

namespace {

using Parsed = std::optional<ServerMessage>;

// The bytes from position n to the end; empty when the body is shorter.
std::string_view fromByte(std::string_view body, std::size_t n) {
  // substr throws when the position lies beyond the end, so short bodies are caught first.
  return n < body.size() ? body.substr(n) : std::string_view();
}

// The bytes after the body's first space; nothing without a space.
std::optional<std::string_view> afterFirstSpace(std::string_view body) {
  std::size_t space = gbktext::findChar(body, ' ');
  if (space == std::string_view::npos) return std::nullopt;
  return body.substr(space + 1);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The value of the number a text starts with, as the servers' C code reads
// it: blanks, a sign and digits; 0 without digits, saturated when too large.
int leadingNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  // Wider than int: before a step value is at most INT_MAX, so ten times that plus a digit still
  // fits and the test below sees the true value.
  long long value = 0;
  for (; i < text.size() && isDigit(text[i]); ++i) {
    value = value * 10 + (text[i] - '0');
    // "-2147483648" also leaves here, and INT_MIN is its exact value.
    if (value > INT_MAX) return negative ? INT_MIN : INT_MAX;
  }
  return static_cast<int>(negative ? -value : value);
}

// One list item without its ";": a name and exactly five digits. Nothing for
// an item that is shorter or ends otherwise.
std::optional<ListEntry> listEntry(std::string_view item) {
  if (item.size() < 5) return std::nullopt;
  // The digits are taken from the end, so the name may itself hold digits: "Sword200961" gives
  // "Sword2" and 961. An item of just five digits gives an empty name.
  std::string_view digits = item.substr(item.size() - 5);
  int number = 0;
  for (char c : digits) {
    if (!isDigit(c)) return std::nullopt;
    number = number * 10 + (c - '0');
  }
  return ListEntry{std::string(item.substr(0, item.size() - 5)), number};
}

Parsed parseChat(std::string_view body) {
  // Without a space the whole body, code included, becomes the record.
  return ChatMessage{std::string(afterFirstSpace(body).value_or(body))};
}

Parsed parseProfile(std::string_view body) {
  // Byte 5 is not examined; the digit has to be byte 6 and the text starts at byte 7, which may
  // leave it empty.
  if (body.size() < 7 || (body[6] != '0' && body[6] != '1')) return std::nullopt;
  return ProfileText{body[6], std::string(fromByte(body, 7))};
}

Parsed parseHandshake(std::string_view body) {
  // The challenge is bytes 8 to 11. A shorter body still gives a Handshake, with fewer bytes or
  // none, so it is not dropped as malformed.
  return Handshake{std::string(fromByte(body, 8).substr(0, 4))};
}

Parsed parseSupport(std::string_view) { return SupportAnnouncement{}; }

Parsed parseDownloadAddress(std::string_view body) {
  auto address = afterFirstSpace(body);
  if (!address) return std::nullopt;
  return DownloadAddress{std::string(*address)};
}

Parsed parseVersion(std::string_view) { return VersionQuery{}; }

Parsed parseAlert(std::string_view body) { return Alert{std::string(fromByte(body, 6))}; }

Parsed parseListAdd(std::string_view body) {
  auto items = afterFirstSpace(body);
  if (!items) return std::nullopt;
  // The views cut below point into this string, so it must live until the loop is done.
  const std::string text = StripAnsi(*items);
  if (gbktext::findChar(text, ';') == std::string::npos) return std::nullopt;
  // Byte 5 exists here: the code holds no space, so the space found above is at position 5 or
  // later.
  ListAdd message{body[5], {}};
  std::string_view rest = text;
  // Text after the last ";" is an unfinished item and is dropped.
  for (std::size_t end = gbktext::findChar(rest, ';'); end != std::string_view::npos;
       end = gbktext::findChar(rest, ';')) {
    // A malformed item is skipped and the ones after it are still read, so the message can come
    // out with no entries at all.
    if (auto entry = listEntry(rest.substr(0, end))) message.entries.push_back(std::move(*entry));
    rest.remove_prefix(end + 1);
  }
  return message;
}

Parsed parseListRemove(std::string_view body) {
  auto item = afterFirstSpace(body);
  if (!item) return std::nullopt;
  const std::string text = StripAnsi(*item);
  std::size_t end = gbktext::findChar(text, ';');
  if (end == std::string::npos) return std::nullopt;
  // One item is read and the rest ignored. Its five digits must be there although the number is
  // not passed on.
  auto entry = listEntry(std::string_view(text).substr(0, end));
  if (!entry) return std::nullopt;
  return ListRemove{body[5], std::move(entry->name)};
}

Parsed parseListClear(std::string_view body) {
  // The digit is byte 7 here, not byte 5 as in the add and remove messages.
  if (body.size() < 8) return std::nullopt;
  return ListClear{body[7], std::string(body)};
}

Parsed parseRoomExits(std::string_view body) {
  // Starting the search at the very end of a five-byte body is allowed and finds nothing, which
  // gives empty exits.
  std::size_t from = body.find_first_not_of(" \t", 5);
  return RoomExits{from == std::string_view::npos ? std::string() : std::string(body.substr(from))};
}

Parsed parsePublicText(std::string_view body) {
  // When there is no space, the text is taken to start at byte 6, so byte 5 is lost.
  std::string_view text = afterFirstSpace(body).value_or(fromByte(body, 6));
  PublicText message;
  message.text.reserve(text.size());
  for (char c : text) {
    if (c != '\r' && c != '\n') message.text += c;
  }
  return message;
}

Parsed parseClientChat(std::string_view body) { return ClientChat{std::string(fromByte(body, 5))}; }

Parsed parseMenuBaseEntry(std::string_view body) {
  // The codes are stripped before any position is counted, so an escape sequence in front of the
  // entry does not shift byte 6.
  const std::string stripped = StripAnsi(body);
  if (stripped.size() <= 6) return std::nullopt;
  return MenuBaseEntry{stripped.substr(6)};
}

// Fields after the first space, separated by ";": name, id, cache flag.
Parsed parseMenuBegin(std::string_view body) {
  const std::string stripped = StripAnsi(body);
  const std::string_view text = stripped;
  const std::size_t space = gbktext::findChar(text, ' ');
  const std::size_t nameEnd = gbktext::findChar(text, ';');
  // The last test refuses an empty name and a ";" in front of the space; either would make the
  // length below zero or wrap around.
  if (space == std::string_view::npos || nameEnd == std::string_view::npos || nameEnd <= space + 1) {
    return std::nullopt;
  }
  MenuBegin message;
  // In "mbegi Bob;bob1;0" the space is at 5 and the first ";" at 9, so the name is the 3 bytes
  // from 6. The next ";" is at 14, which makes the id the 4 bytes from 10 and the flag "0".
  message.name = std::string(text.substr(space + 1, nameEnd - space - 1));
  const std::size_t idEnd = gbktext::findChar(text, ';', nameEnd + 1);
  // Without a second ";" the count is npos, which takes everything to the end as the id.
  message.id = std::string(text.substr(nameEnd + 1, idEnd == std::string_view::npos ? idEnd : idEnd - nameEnd - 1));
  if (message.id.empty()) return std::nullopt;
  if (idEnd != std::string_view::npos) {
    std::string_view flag = text.substr(idEnd + 1);
    flag = flag.substr(0, gbktext::findChar(flag, ';'));
    // An empty flag keeps the default of 1, while one without digits, such as "x", reads as 0.
    if (!flag.empty()) message.cacheFlag = leadingNumber(flag);
  }
  return message;
}

Parsed parseMenuBase(std::string_view body) {
  if (body.size() <= 6) return std::nullopt;
  return MenuBase{std::string(body.substr(6))};
}

Parsed parseMenuItem(std::string_view body) {
  if (body.size() <= 6) return std::nullopt;
  // The first ";" from byte 6 on divides the item, so the command may contain further ones. An
  // empty text or command is accepted.
  const std::size_t split = gbktext::findChar(body, ';', 6);
  if (split == std::string_view::npos) return std::nullopt;
  return MenuItem{std::string(body.substr(6, split - 6)), std::string(body.substr(split + 1))};
}

Parsed parseMenuEnd(std::string_view) { return MenuEnd{}; }

Parsed parseIgnored(std::string_view) { return IgnoredMessage{}; }

// Icon files are named with five digits: a number that has no five-digit
// name, or no number at all, shows nothing.
Parsed parseIconLine(std::string_view body) {
  std::string_view text = fromByte(body, 5);
  std::size_t from = text.find_first_not_of(" \t");
  if (from == std::string_view::npos || !isDigit(text[from])) return std::nullopt;
  long number = 0;
  for (std::size_t i = from; i < text.size() && isDigit(text[i]); ++i) {
    number = number * 10 + (text[i] - '0');
    // Tested after each digit, so a long row of digits is refused before number can overflow.
    if (number > 99999) return std::nullopt;
  }
  return IconLine{static_cast<int>(number)};
}

Parsed parseClose(std::string_view) { return CloseConnection{}; }

Parsed parseStatus(std::string_view body) {
  auto text = afterFirstSpace(body);
  if (!text) return std::nullopt;
  return StatusText{std::string(*text)};
}

// Links a five-byte code to its parser, which returns nothing for a malformed body.
struct Reader {
  std::string_view code;
  Parsed (*parse)(std::string_view body);
};

// One row per code, in the order the codes are looked up.
constexpr std::array<Reader, 24> kReaders{{
    {"ctell", parseChat},
    {"qqinf", parseProfile},
    {"conne", parseHandshake},
    {"suppo", parseSupport},
    {"dlurl", parseDownloadAddress},
    {"versi", parseVersion},
    {"alert", parseAlert},
    {"lbadd", parseListAdd},
    {"lbrem", parseListRemove},
    {"lbcle", parseListClear},
    {"bnway", parseRoomExits},
    {"ptext", parsePublicText},
    {"cchat", parseClientChat},
    {"mbadd", parseMenuBaseEntry},
    {"mbegi", parseMenuBegin},
    {"mbase", parseMenuBase},
    {"mitem", parseMenuItem},
    {"mendd", parseMenuEnd},
    {"bkpic", parseIgnored},
    {"licon", parseIconLine},
    {"cclos", parseClose},
    {"cmdba", parseIgnored},
    {"logou", parseClose},
    {"statu", parseStatus},
}};

}  // namespace

std::optional<ServerMessage> ParseServerMessage(std::string_view frame, unsigned char startByte) {
  std::string_view body = frame;
  // One start byte at most is removed; a second one would count as part of the code.
  if (!body.empty() && static_cast<unsigned char>(body[0]) == startByte) body.remove_prefix(1);
  if (body.size() >= 5) {
    for (const Reader& reader : kReaders) {
      // The parser's result is final: a malformed body of a known code returns nothing and does
      // not fall through to UnknownCode.
      if (body.substr(0, 5) == reader.code) return reader.parse(body);
    }
  }
  return UnknownCode{std::string(body)};
}

}  // namespace velko
