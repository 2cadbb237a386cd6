/*
 * Feeds GMCP messages into a GmcpMessages store and checks what comes back: received takes a
 * package name and a JSON body, read follows a dotted path to a kind and its value, and outgoing
 * builds the text to send. Within a test the order of messages matters, since later ones merge
 * into or replace what earlier ones left.
 */
#include "net/gmcp_messages.h"

#include <gtest/gtest.h>

#include <string>

#include "common/text_codec.h"

namespace velko {
namespace {

using Kind = GmcpMessages::Reading::Kind;

struct ReadCase {
  const char* path;
  Kind kind;
  std::string text;  // the text, or the number as printed by std::to_string
};

// What scripts read after a session's messages: paths into objects and
// arrays, any case of the package name, partial updates merged.
TEST(GmcpMessages, PathsReadWhatTheMessagesHold) {
  GmcpMessages m;
  ASSERT_TRUE(m.received("Char.Vitals", R"({"hp":100,"maxhp":120,"name":"阿丽"})"));
  // This update carries only hp, so hp becomes 95 while maxhp and name must survive from the first
  // message.
  ASSERT_TRUE(m.received("char.vitals", R"({"hp":95})"));
  ASSERT_TRUE(m.received("Room.Info", R"({"num":7,"exits":["n","s"],"area":{"dark":false,"x":null}})"));
  // A package without a body is still stored; it reads as Null, not Missing.
  ASSERT_TRUE(m.received("Core.Goodbye", ""));
  const ReadCase cases[] = {
      {"Char.Vitals.hp", Kind::Number, std::to_string(95.0)},
      {"CHAR.VITALS.maxhp", Kind::Number, std::to_string(120.0)},
      {"Char.Vitals.name", Kind::Text, gbk(u8"阿丽")},
      {"Room.Info.exits.1", Kind::Text, "s"},
      {"Room.Info.exits.2", Kind::Missing, ""},
      {"Room.Info.exits.x", Kind::Missing, ""},
      {"Room.Info.area.dark", Kind::Boolean, ""},
      {"Room.Info.area.x", Kind::Null, ""},
      {"Room.Info.exits", Kind::Structure, R"(["n","s"])"},
      {"Room.Info.num.more", Kind::Missing, ""},
      {"Core.Goodbye", Kind::Null, ""},
      {"Char", Kind::Missing, ""},
      {"", Kind::Missing, ""},
      {"Nothing.Here", Kind::Missing, ""},
  };
  for (const ReadCase& c : cases) {
    const GmcpMessages::Reading r = m.read(c.path);
    EXPECT_EQ(r.kind, c.kind) << c.path;
    // Only the field that belongs to the kind is compared; Boolean, Null and Missing rows are
    // checked by kind alone.
    if (c.kind == Kind::Number) {
      EXPECT_EQ(std::to_string(r.number), c.text) << c.path;
    }
    if (c.kind == Kind::Text || c.kind == Kind::Structure) {
      EXPECT_EQ(r.text, c.text) << c.path;
    }
  }
  EXPECT_FALSE(m.read("Room.Info.area.dark").boolean);
}

// A message that is not JSON changes nothing; a GBK server's text is read as
// GBK; a package that replaces an object with another kind replaces it.
TEST(GmcpMessages, BadTextAndGbkAndReplacement) {
  GmcpMessages m;
  ASSERT_TRUE(m.received("Char.Status", R"({"level":3})"));
  EXPECT_FALSE(m.received("Char.Status", "{level:"));
  EXPECT_EQ(m.read("Char.Status.level").number, 3);
  ASSERT_TRUE(m.received("Comm.Channel", "{\"text\":\"" + gbk(u8"你好") + "\"}"));
  EXPECT_EQ(m.read("Comm.Channel.text").text, gbk(u8"你好"));
  // An array cannot merge into the object, so it takes its place, and index 1 is its second
  // element, 2.
  ASSERT_TRUE(m.received("Char.Status", "[1,2]"));
  EXPECT_EQ(m.read("Char.Status.1").number, 2);
  m.clear();
  EXPECT_EQ(m.read("Char.Status").kind, Kind::Missing);
}

TEST(GmcpMessages, PackagesAreBounded) {
  GmcpMessages m;
  for (std::size_t i = 0; i < GmcpMessages::maxPackages; ++i) ASSERT_TRUE(m.received("P" + std::to_string(i), "1"));
  EXPECT_FALSE(m.received("One.More", "1"));
  EXPECT_TRUE(m.received("P0", "2")) << "a known package is still updated";
  EXPECT_EQ(m.packageCount(), GmcpMessages::maxPackages);
}

// An empty body sends the name alone. A body that is not JSON, a name with a space, an empty name
// or one with a byte outside ASCII gives an empty string.
TEST(GmcpMessages, OutgoingIsOneWordAndJsonInUtf8) {
  EXPECT_EQ(GmcpMessages::outgoing("Core.Ping", ""), "Core.Ping");
  EXPECT_EQ(GmcpMessages::outgoing("Comm.Say", "{\"t\":\"" + gbk(u8"你好") + "\"}"),
            "Comm.Say {\"t\":\"" + gbkToUtf8(gbk(u8"你好")) + "\"}");
  EXPECT_EQ(GmcpMessages::outgoing("Comm.Say", "{t:1}"), "");
  EXPECT_EQ(GmcpMessages::outgoing("Two words", "1"), "");
  EXPECT_EQ(GmcpMessages::outgoing("", "1"), "");
  EXPECT_EQ(GmcpMessages::outgoing("A\xFF", "1"), "");
}

}  // namespace
}  // namespace velko
