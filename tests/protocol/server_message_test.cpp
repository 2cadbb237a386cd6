// Frames to the typed messages they give.
#include "protocol/server_message.h"

#include <gtest/gtest.h>

#include "common/text_codec.h"

namespace velko {
namespace {

// Joins the lambdas into one callable for std::visit. The visit compiles only if each message type
// has an overload, so a new type has to be added to describe() as well.
template <typename... Fs>
struct Overloaded : Fs... {
  using Fs::operator()...;
};
// C++17 needs this guide to deduce the lambda types from the braces.
template <typename... Fs>
Overloaded(Fs...) -> Overloaded<Fs...>;

// Makes challenge bytes readable in a table row. The loop takes them as unsigned, since a signed
// 0xff would widen to "ffffffff"; two digits and the ending NUL fit the buffer.
std::string hex(const std::string& bytes) {
  std::string out;
  char buf[4];
  for (unsigned char c : bytes) {
    std::snprintf(buf, sizeof buf, "%02x", c);
    out += buf;
  }
  return out;
}

// One line per message, every field shown, so a table row says all of it.
std::string describe(const std::optional<ServerMessage>& message) {
  // No message is different from an unknown code: here the code was known but its body was
  // unusable, and the dispatcher has nothing to act on.
  if (!message) return "none";
  return std::visit(
      Overloaded{
          [](const ChatMessage& m) { return "chat|" + m.record; },
          [](const ProfileText& m) { return std::string("profile|") + m.digit + "|" + m.text; },
          [](const Handshake& m) { return "handshake|" + hex(m.challenge); },
          [](const SupportAnnouncement&) { return std::string("support"); },
          [](const DownloadAddress& m) { return "dlurl|" + m.address; },
          [](const VersionQuery&) { return std::string("version"); },
          [](const Alert& m) { return "alert|" + m.text; },
          [](const ListAdd& m) {
            std::string s = std::string("add|") + m.digit;
            for (const ListEntry& e : m.entries) s += "|" + e.name + "/" + std::to_string(e.number);
            return s;
          },
          [](const ListRemove& m) { return std::string("remove|") + m.digit + "|" + m.name; },
          [](const ListClear& m) { return std::string("clear|") + m.digit + "|" + m.body; },
          [](const RoomExits& m) { return "exits|" + m.exits; },
          [](const PublicText& m) { return "public|" + m.text; },
          [](const ClientChat& m) { return "cchat|" + m.text; },
          [](const MenuBaseEntry& m) { return "mbadd|" + m.text; },
          [](const MenuBegin& m) { return "mbegi|" + m.name + "|" + m.id + "|" + std::to_string(m.cacheFlag); },
          [](const MenuBase& m) { return "mbase|" + m.list; },
          [](const MenuItem& m) { return "mitem|" + m.text + "|" + m.command; },
          [](const MenuEnd&) { return std::string("mendd"); },
          [](const IgnoredMessage&) { return std::string("ignored"); },
          [](const IconLine& m) { return "icon|" + std::to_string(m.number); },
          [](const CloseConnection&) { return std::string("close"); },
          [](const StatusText& m) { return "status|" + m.text; },
          [](const UnknownCode& m) { return "unknown|" + m.body; },
      },
      *message);
}

// The first five bytes after the start byte are the code, in exact case, so "connect" is read as
// "conne" and "logout" as "logou". A longer word is harmless because most texts begin after the
// first space, as in "status hp 100", which gives "hp 100".
TEST(ServerMessageTest, FramesGiveTheirTypedMessage) {
  // In the list rows the last five bytes of an item are its number and the rest is its name, with
  // colour sequences removed. An item that is too short or lacks the digits is skipped, but the
  // good ones around it are kept: "x;abc;a00007;tail00001" leaves a/7. If no complete item is
  // left, there is no message.
  const std::string zs = gbk(u8"张三");
  const std::string ls = gbk(u8"李四");
  // The parser leaves $U and $u as they are; the menu builder fills them in later. An item is
  // split at its first ";", so the command may hold more of them, as "look $u;wave" does.
  const std::string look = gbk(u8"看看$U");
  // The expected text is the one describe() gives, so a wrong type and a wrong field both fail the
  // same comparison.
  struct Case {
    std::string frame;
    std::string expected;
  };
  // The literals are split after "\x19" because a hex escape takes in all hex digits that follow:
  // joined to "bnway" it would swallow the "b". A handshake keeps at most four bytes, so the fifth
  // is dropped. The flag of a begin message is 1 if its field is missing or empty, otherwise its
  // number, and fields after it are ignored. Icon numbers go up to five digits: 99999 is taken and
  // 100000 is not.
  const Case cases[] = {
      // The start byte is dropped; a first byte that is not it belongs to the code.
      {"\x19" "bnway n;s;enter", "exits|n;s;enter"},
      {"bnway e", "exits|e"},
      {"\x19" "bnway \t n", "exits|n"},
      {"\x19" "bnway", "exits|"},
      {"Xbnway e", "unknown|Xbnway e"},
      {"\x19" "BNWAY e", "unknown|BNWAY e"},
      {"\x19" "abcde xyz", "unknown|abcde xyz"},
      {"\x19" "bnwa", "unknown|bnwa"},
      {"\x19", "unknown|"},
      {"", "unknown|"},

      {"\x19" "ctell name=a;id=b;", "chat|name=a;id=b;"},
      {"\x19" "ctell:name=a;", "chat|ctell:name=a;"},  // no space: the whole body
      {"\x19" "qqinf 0name=me;", "profile|0|name=me;"},
      {"\x19" "qqinfo1name=you;", "profile|1|name=you;"},  // byte 5 is not read
      {"\x19" "qqinf 2name=x;", "none"},
      {"\x19" "qqinf ", "none"},
      {"\x19" "connect \x01\x02\x03\x04\x05", "handshake|01020304"},
      {"\x19" "connect \xff\x80", "handshake|ff80"},
      {"\x19" "conne", "handshake|"},
      {"\x19" "support", "support"},
      {"\x19" "dlurl http://icons.example/", "dlurl|http://icons.example/"},
      {"\x19" "dlurl", "none"},
      {"\x19" "version 9.9 please", "version"},
      {"\x19" "alert line one$$line two", "alert|line one$$line two"},

      {"\x19" "lbadd0 " + zs + "00901;" + ls + "00123;", "add|0|" + zs + "/901|" + ls + "/123"},
      {"\x19" "lbadd0 " + zs + "00901", "none"},
      {"\x19" "lbadd1 a00001;b00002;", "add|1|a/1|b/2"},  // in arrival order: the inventory puts b on top
      {"\x19" "lbadd0 \x1b[1;33m" + zs + "\x1b[0m00901;", "add|0|" + zs + "/901"},
      {"\x19" "lbadd2 x;abc;a00007;tail00001", "add|2|a/7"},  // malformed items and the unfinished end go
      {"\x19" "lbadd0", "none"},
      {"\x19" "lbrem0 " + zs + "00901;", "remove|0|" + zs},
      {"\x19" "lbrem1 \x1b[32ma\x1b[0m00002;", "remove|1|a"},
      {"\x19" "lbrem0 " + zs + "00901", "none"},
      {"\x19" "lbrem0 ab;", "none"},
      {"\x19" "lbcle  1", "clear|1|lbcle  1"},
      {"\x19" "lbclear7", "clear|7|lbclear7"},
      {"\x19" "lbcle 1", "none"},
      {"\x19" "lbcle", "none"},

      {"\x19" "ptext hello\r\n world\n", "public|hello world"},
      {"\x19" "ptext:abc", "public|abc"},  // no space: from byte 6
      {"\x19" "cchat hi", "cchat| hi"},
      {"\x19" "mbadd " + look + ";look $u", "mbadd|" + look + ";look $u"},
      {"\x19" "mbadd \x1b[1m\x1b[0m", "none"},
      {"\x19" "mbegin Sword;sword 2", "mbegi|Sword|sword 2|1"},
      {"\x19" "mbegin Sword;sword 2;0", "mbegi|Sword|sword 2|0"},
      {"\x19" "mbegin Sword;sword 2;;", "mbegi|Sword|sword 2|1"},
      {"\x19" "mbegin Sword;sword 2;7;x", "mbegi|Sword|sword 2|7"},
      {"\x19" "mbegin \x1b[1mSword\x1b[0m;sword", "mbegi|Sword|sword|1"},
      {"\x19" "mbegin Sword;;", "none"},
      {"\x19" "mbegin ;sword", "none"},
      {"\x19" "mbegin Sword", "none"},
      {"\x19" "mbegin;Sword x", "none"},  // the first ";" before the first space
      {"\x19" "mbase 1,2,3", "mbase|1,2,3"},
      {"\x19" "mbase ", "none"},
      {"\x19" "mitem " + look + ";look $u;wave", "mitem|" + look + "|look $u;wave"},
      {"\x19" "mitem look", "none"},
      {"\x19" "mitem ", "none"},
      {"\x19" "mendd", "mendd"},
      {"\x19" "bkpic x.gif", "ignored"},
      {"\x19" "cmdba", "ignored"},
      {"\x19" "licon 12", "icon|12"},
      {"\x19" "licon \t 99999", "icon|99999"},
      {"\x19" "licon 100000", "none"},
      {"\x19" "licon x", "none"},
      {"\x19" "cclos", "close"},
      {"\x19" "logout", "close"},
      {"\x19" "statu", "none"},
      {"\x19" "statu ", "status|"},
      {"\x19" "status hp 100", "status|hp 100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame);
    // 25 is the decimal value of the "\x19" in the rows. Rows without it parse too, as the start
    // byte is removed only where it is present.
    EXPECT_EQ(describe(ParseServerMessage(c.frame, 25)), c.expected);
  }
}

TEST(ServerMessageTest, StartByteIsTheSites) {
  EXPECT_EQ(describe(ParseServerMessage("\x07" "bnway n", 7)), "exits|n");
  // With 7 as the start byte, 0x19 is an ordinary byte. It stays in front, shifts the five-byte
  // code and makes it unknown.
  EXPECT_EQ(describe(ParseServerMessage("\x19" "bnway n", 7)), "unknown|\x19" "bnway n");
}

}  // namespace
}  // namespace velko
