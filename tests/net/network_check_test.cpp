/*
 * Checks how a machine's IPv4 addresses become a verdict on its connection. A table feeds address
 * lists to ClassifyIpv4Addresses: in it 0 means no address that counts, 2 private addresses only,
 * and 1 at least one other address. Two further tests ask the real machine and check the message
 * text.
 */
#include "net/network_check.h"

#include <gtest/gtest.h>

#include "common/text_codec.h"

namespace velko {
namespace {

using Address = std::array<std::uint8_t, 4>;

struct NetworkCase {
  const char* name;
  std::vector<Address> addresses;
  int verdict;
};

class ClassifyTest : public ::testing::TestWithParam<NetworkCase> {};

TEST_P(ClassifyTest, FollowsTheAddressRules) { EXPECT_EQ(ClassifyIpv4Addresses(GetParam().addresses), GetParam().verdict); }

INSTANTIATE_TEST_SUITE_P(
    Machines, ClassifyTest,
    ::testing::Values(NetworkCase{"Nothing", {}, 0}, NetworkCase{"LoopbackOnly", {{127, 0, 0, 1}}, 0},
                      NetworkCase{"HomeRouter", {{192, 168, 1, 5}, {127, 0, 0, 1}}, 2},
                      NetworkCase{"LinkLocalOnly", {{169, 254, 3, 4}}, 0},
                      NetworkCase{"PrivateThenPublic", {{10, 0, 0, 2}, {8, 8, 8, 8}}, 1},
                      NetworkCase{"Private172Edges", {{172, 16, 0, 1}, {172, 31, 255, 1}}, 2},
                      NetworkCase{"Just172Outside", {{172, 15, 0, 1}}, 1}, NetworkCase{"Just172Above", {{172, 32, 0, 1}}, 1},
                      NetworkCase{"Not192_168", {{192, 169, 0, 1}}, 1},
                      // Only 127.0.0.1 itself is passed over; the rule is about that text.
                      NetworkCase{"OtherLoopback", {{127, 0, 1, 1}}, 1},
                      NetworkCase{"LinkLocalThenPrivate", {{169, 254, 9, 9}, {10, 9, 9, 9}}, 2}),
    [](const ::testing::TestParamInfo<NetworkCase>& info) { return std::string(info.param.name); });

// The result depends on where the test runs, so only its range is checked.
TEST(NetworkCheckTest, TheMachineGivesAVerdictAndNeverItsLoopback) {
  int verdict = CheckInternetConnection();
  EXPECT_GE(verdict, 0);
  EXPECT_LE(verdict, 2);
  for (const Address& a : LocalIpv4Addresses()) EXPECT_NE(a[0], 127) << "a loopback interface was counted";
}

TEST(NetworkCheckTest, NoInternetMessageIsGbk) {
  EXPECT_EQ(gbkToUtf8(NoInternetMessage()),
            "你的计算机还没有与Internet连接,现在还无法登录任何游戏!\n请你在确认你已经连接到了Internet后按登录:)");
}

}  // namespace
}  // namespace velko
