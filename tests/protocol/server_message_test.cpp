// Frames to the typed messages they give.
#include "protocol/server_message.h"

#include <gtest/gtest.h>

namespace velko {
namespace {

TEST(ServerMessageTest, FramesGiveTheirTypedMessage) {
  struct Case {
    std::string frame;
    std::optional<std::string> exits;  // nothing: no message
  };
  const Case cases[] = {
      {"\x19" "bnway n;s;enter", "n;s;enter"},
      {"\x19" "bnway \t n", "n"},
      {"\x19" "bnway", ""},
      {"\x19" "bnway   ", ""},
      {"bnway e", "e"},  // a first byte that is not the start byte belongs to the code
      {"\x19" "abcde xyz", std::nullopt},
      {"\x19" "bnwa", std::nullopt},
      {"", std::nullopt},
      {"\x19", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame);
    std::optional<ServerMessage> message = ParseServerMessage(c.frame, 25);
    ASSERT_EQ(message.has_value(), c.exits.has_value());
    if (message) {
      ASSERT_TRUE(std::holds_alternative<RoomExits>(*message));
      EXPECT_EQ(std::get<RoomExits>(*message).exits, *c.exits);
    }
  }
}

}  // namespace
}  // namespace velko
