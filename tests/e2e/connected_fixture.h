#pragma once
// A fixture: the whole client connected to a scripted server of its own, and
// at the end no dialog the test did not expect.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "e2e/running_client.h"
#include "e2e/scripted_server.h"
#include "support/temp_dir.h"

namespace velko::e2e {

class ConnectedClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    client = std::make_unique<RunningClient>(dir.path(), server.address(), LoginAnswer{});
    ASSERT_TRUE(client->startAndConnect(server));
  }
  void TearDown() override {
    if (client) {
      EXPECT_EQ(client->unexpectedDialogs(), std::vector<std::string>{});
    }
    client.reset();
  }

  test::TempDir dir;
  ScriptedServer server;
  std::unique_ptr<RunningClient> client;
};

}  // namespace velko::e2e
