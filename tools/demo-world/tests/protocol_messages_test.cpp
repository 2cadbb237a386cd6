// The control messages byte for byte, as the client reads them: code in the
// first five bytes, arguments at fixed positions, frame bytes 25 and 26.

#include <gtest/gtest.h>

#include "handshake.h"
#include "harness.h"
#include "protocol_messages.h"

namespace velko::demo {
namespace {

using protocol::ListId;
using test::G;

// The body between the frame bytes, checking that they are there.
std::string bodyOf(const std::string& message) {
  EXPECT_GE(message.size(), 2u);
  EXPECT_EQ(message.front(), '\x19');
  EXPECT_EQ(message.back(), '\x1A');
  return message.substr(1, message.size() - 2);
}

// Pairs each built message with its expected body. List entries and exits each end in ';', the
// last one included, and an empty exit list still keeps the space after the code. Icon numbers in
// lists are padded, 7 to 00007, while licon sends a bare 12.
TEST(ProtocolMessages, FixedLayouts) {
  struct Case {
    std::string message, body;
  } cases[] = {
      {protocol::support(), "support"},
      {protocol::version(), "version"},
      {protocol::downloadUrl("127.0.0.1:6717/icon/"), "dlurl 127.0.0.1:6717/icon/"},
      {protocol::exits({"north", "southwest", "enter"}), "bnway north;southwest;enter;"},
      {protocol::exits({}), "bnway "},
      {protocol::listAdd(ListId::Room, {{G(u8"张三"), 901}, {G(u8"李四"), 123}}),
       "lbadd0 " + G(u8"张三") + "00901;" + G(u8"李四") + "00123;"},
      {protocol::listAdd(ListId::Online, {{G(u8"张三(zhang)"), 7}}), "lbadd2 " + G(u8"张三(zhang)") + "00007;"},
      {protocol::listRemove(ListId::Inventory, {"a", 1}), "lbrem1 a00001;"},
      {protocol::status(G(u8"气血:1/2")), "status " + G(u8"气血:1/2")},
      {protocol::publicText("hi there"), "ptext hi there"},
      {protocol::clientChat("hello"), "cchathello"},
      {protocol::alert("a$$b"), "alert a$$b"},
      {protocol::icon(12), "licon 12"},
      {protocol::menuBaseEntry(G(u8"看看$U"), "look $u"), "mbadd " + G(u8"看看$U") + ";look $u"},
      {protocol::menuBegin(G(u8"长剑"), "sword 2"), "mbegin " + G(u8"长剑") + ";sword 2;1"},
      {protocol::menuBase({1, 2}), "mbase 1,2,"},
      {protocol::menuItem("x$U", "give $u to kid"), "mitem x$U;give $u to kid"},
      {protocol::menuEnd(), "mendd"},
      {protocol::chatRecord("name=a;ID=b;"), "ctell name=a;ID=b;"},
      {protocol::logout(), "logout"},
      {protocol::closeConnection(), "cclose"},
      {protocol::backgroundPicture("lake"), "bkpic lake"},
      {protocol::commandBar({"hp", "look"}), "cmdbar hp;look;"},
  };
  // bodyOf checks the frame bytes of each message on the way, so the table only spells out bodies.
  for (const auto& c : cases) EXPECT_EQ(bodyOf(c.message), c.body);
}

TEST(ProtocolMessages, ArgumentsSitWhereTheClientReadsThem) {
  std::string connect = bodyOf(protocol::connect("Ab3z"));
  EXPECT_EQ(connect.substr(0, 5), "conne");
  EXPECT_EQ(connect.substr(8), "Ab3z");  // the challenge from byte 8

  for (ListId list : {ListId::Room, ListId::Inventory, ListId::Online}) {
    std::string clear = bodyOf(protocol::listClear(list));
    // Fatal on a mismatch, because byte 7 is read below.
    ASSERT_EQ(clear.size(), 8u);  // shorter bodies are ignored by the client
    EXPECT_EQ(clear.substr(0, 5), "lbcle");
    // The digit is the enum value itself: Room 0, Inventory 1, Online 2, as in the lbadd and lbrem
    // codes.
    EXPECT_EQ(clear[7], '0' + static_cast<int>(list));  // the list digit at byte 7
  }
  std::string add = bodyOf(protocol::listAdd(ListId::Inventory, {{"x", 5}}));
  // Adding has the digit directly after the five-letter code, two bytes earlier than clearing.
  EXPECT_EQ(add[5], '1');  // the list digit at byte 5

  std::string own = bodyOf(protocol::profile(true, G(u8"头像=3;")));
  std::string other = bodyOf(protocol::profile(false, G(u8"头像=3;")));
  EXPECT_EQ(own.substr(0, 5), "qqinf");
  EXPECT_EQ(own[6], '0');  // mode digit at byte 6, profile from byte 7
  // The digit is inverted against the flag: true, the player's own profile, gives 0 and false
  // gives 1.
  EXPECT_EQ(other[6], '1');
  EXPECT_EQ(own.substr(7), G(u8"头像=3;"));

  // Text from byte 6 for alert, and for the menu item up to its first ';'.
  EXPECT_EQ(bodyOf(protocol::alert("x")).substr(6), "x");
  EXPECT_EQ(bodyOf(protocol::menuItem("t", "c")).substr(6), "t;c");
  EXPECT_EQ(bodyOf(protocol::menuBase({3})).substr(6), "3,");
}

TEST(ProtocolMessages, IconNumbersAreAlwaysFiveDigits) {
  EXPECT_EQ(protocol::listItemText({"a", 0}), "a00000;");
  EXPECT_EQ(protocol::listItemText({"a", 2159}), "a02159;");
  // A negative number becomes 0, so no minus sign takes up one of the five places.
  EXPECT_EQ(protocol::listItemText({"a", -4}), "a00000;");
  // Too large a number keeps its last five digits, 123456 giving 23456, so the field never widens
  // and the name before it can still be cut off by position.
  EXPECT_EQ(protocol::listItemText({"a", 123456}), "a23456;");
}

TEST(ProtocolMessages, AFrameByteInsideATextNeverBreaksTheFrame) {
  // The literals are split because b and c are hex digits and would be drawn into the escapes. The
  // frame bytes are dropped, not replaced.
  std::string m = protocol::publicText("a\x19" "b\x1A" "c");
  EXPECT_EQ(m, "\x19ptext abc\x1A");
}

TEST(Handshake, AnswerIsTheCheckValueVersionAndIdentity) {
  Handshake h(HandshakeSettings{});
  // The check value is the sum of the character codes: 65+66+67+68 = 266, less 2*97 leaves 72. It
  // is written as two digits directly before "2060:", then identity and platform joined by a dash.
  EXPECT_EQ(h.expectedAnswer("ABCD"), "722060:Velko-Linux");  // 266 mod 97 = 72
  EXPECT_EQ(h.expectedAnswer("aaaa"), "002060:Velko-Linux");  // 388 mod 97 = 0: two digits
  EXPECT_EQ(h.expectedAnswer("0006"), "042060:Velko-Linux");  // 198 mod 97 = 4, with its leading zero
  HandshakeSettings other;
  other.modulus = 100;
  other.identity = "X";
  other.platform = "Y";
  // The same sum with modulus 100: 266 mod 100 = 66. A modulus up to 100 keeps the remainder
  // within two digits.
  EXPECT_EQ(Handshake(other).expectedAnswer("ABCD"), "662060:X-Y");
  EXPECT_TRUE(h.accepts("ABCD", "722060:Velko-Linux"));
  EXPECT_FALSE(h.accepts("ABCD", "712060:Velko-Linux"));
  // Judges the form alone: 71 is the wrong value for "ABCD", refused by accepts just above, yet it
  // still looks like an answer. The function is static and knows neither challenge nor settings.
  EXPECT_TRUE(Handshake::looksLikeAnswer("712060:Velko-Linux"));
  EXPECT_FALSE(Handshake::looksLikeAnswer("look"));
  EXPECT_FALSE(Handshake::looksLikeAnswer("2060"));
}

TEST(Handshake, ChallengesHoldOnlyLettersAndDigits) {
  Handshake h(HandshakeSettings{});
  // A fixed seed makes each run draw the same challenges, so a failure can be repeated.
  std::mt19937 random(7);
  for (int i = 0; i < 200; ++i) {
    std::string c = h.makeChallenge(random);
    ASSERT_EQ(c.size(), 4u);
    // The cast matters because isalnum is undefined for negative values other than EOF.
    for (char ch : c) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(ch))) << c;
  }
}

}  // namespace
}  // namespace velko::demo
