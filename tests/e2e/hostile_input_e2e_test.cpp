// Hostile servers, proxies and files: a flood of any size leaves the client
// working (a later line shows, a typed command reaches the server) and its
// resident memory bounded. The figures are printed for the record.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <string>

#include "automation/automation.h"
#include "common/ini_file.h"
#include "common/text_codec.h"
#include "e2e/connected_fixture.h"
#include "e2e/trigger_fixture.h"
#include "net/proxy_settings.h"

namespace velko::e2e {
namespace {

// What a flood may add to the resident memory of the process (client and
// test together). AddressSanitizer keeps freed blocks in a quarantine of up
// to 256 MB and shadows every byte, so its builds get that much more.
#if defined(__SANITIZE_ADDRESS__)
constexpr long kGrowthBoundKb = (200 + 256) * 1024;
#else
constexpr long kGrowthBoundKb = 200 * 1024;
#endif
constexpr int kFloodWaitMs = 240000;
// ThreadSanitizer runs the receive road some thirty times slower: its build
// sends a tenth of each flood (at least two chunks, still past every cap),
// enough to show a race; the memory figures come from the other builds.
#if defined(__SANITIZE_THREAD__)
constexpr std::size_t kFloodDivisor = 10;
#else
constexpr std::size_t kFloodDivisor = 1;
#endif

long statusKb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string key;
  for (std::string line; std::getline(in, line);)
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
  return -1;
}

// The resident memory at the start and the highest seen while the client works.
class ResidentWatch {
 public:
  ResidentWatch() : m_start(statusKb("VmRSS:")), m_peak(m_start) {}
  void sample() { m_peak = std::max(m_peak, statusKb("VmRSS:")); }
  long growthKb() const { return m_peak - m_start; }
  void report(const std::string& what) const {
    std::cout << "[memory] " << what << ": VmRSS " << m_start / 1024 << " MB before, peak " << m_peak / 1024
              << " MB, growth " << growthKb() / 1024 << " MB, VmHWM " << statusKb("VmHWM:") / 1024 << " MB\n";
  }

 private:
  long m_start;
  long m_peak;
};

// After the flood: a normal line shows and a typed command reaches the server.
void expectStillWorks(RunningClient& client, ScriptedServer& server, ResidentWatch& watch, const std::string& tag) {
  const std::string line = "AFTER-" + tag;
  server.send("\r\n" + line + "\r\n");
  EXPECT_TRUE(waitUntil(
      [&] {
        watch.sample();
        return client.ringHasLine(line);
      },
      kFloodWaitMs))
      << tag;
  client.typeLine("look");
  EXPECT_TRUE(waitUntil([&] { return server.received("look"); })) << tag;
}

struct FloodCase {
  const char* name;
  std::string start;  // sent once, then the chunk again and again
  std::size_t chunkBytes;
  std::size_t times;
};

void PrintTo(const FloodCase& c, std::ostream* os) { *os << c.name; }

class HostileServer : public ConnectedClientTest, public ::testing::WithParamInterface<FloodCase> {};

TEST_P(HostileServer, FloodLeavesTheClientWorkingWithBoundedMemory) {
  const FloodCase& c = GetParam();
  ResidentWatch watch;
  server.send(c.start);
  server.sendRepeated(std::string(c.chunkBytes, 'x'), std::max<std::size_t>(c.times / kFloodDivisor, 2));
  expectStillWorks(*client, server, watch, c.name);
  watch.report(c.name);
  EXPECT_LT(watch.growthKb(), kGrowthBoundKb);
}

constexpr std::size_t kMegabyte = 1 << 20;

INSTANTIATE_TEST_SUITE_P(
    Floods, HostileServer,
    ::testing::Values(FloodCase{"LineOf50MBWithoutLineEnd", "", kMegabyte, 50},
                      // The control-message start byte of the example site, never closed.
                      FloodCase{"FrameStartThen10MB", "\x19", kMegabyte, 10},
                      FloodCase{"SubnegotiationOf1MBWithoutSE", "\xff\xfa\x18", 64 * 1024, 16}),
    [](const ::testing::TestParamInfo<FloodCase>& info) { return std::string(info.param.name); });

TEST(HostileProxy, HundredMegabytesOfHeaderFailTheHandshakeAndTheNextConnectionWorks) {
  test::TempDir dir;
  ScriptedServer proxy;
  {
    IniFile settings(dir.path() / "velkoset.ini");
    settings.writeString(kProxySection, "host", "127.0.0.1");
    settings.writeInt(kProxySection, "port", proxy.port());
    settings.writeInt(kProxySection, "type", 4);
    settings.writeInt(kProxySection, "auth", 0);
  }
  RunningClient client(dir.path(), "127.0.0.1:4000", LoginAnswer{});
  ASSERT_TRUE(client.startAndLogIn());
  ResidentWatch watch;
  ASSERT_TRUE(waitUntil([&] { return proxy.rawReceived().find("\r\n\r\n") != std::string::npos; }));
  EXPECT_EQ(proxy.rawReceived().rfind("CONNECT ", 0), 0u);
  proxy.send("HTTP/1.1 200 OK\r\nX-Padding: ");
  proxy.sendRepeated(std::string(kMegabyte, 'p'), 100 / kFloodDivisor);
  ASSERT_TRUE(waitUntil(
      [&] {
        watch.sample();
        return client.ringHasLine(gbk(u8"连接错误!"));
      },
      kFloodWaitMs));
  EXPECT_FALSE(client.ringHasLine(gbk(u8"与服务器建立连接成功!")));

  // The next attempt through a proxy that answers as it should reaches the game.
  ASSERT_TRUE(waitUntil([&] { return !proxy.clientConnected(); }));
  proxy.send("HTTP/1.1 200 Connection established\r\n\r\nwelcome\r\n");
  ASSERT_TRUE(client.app().ConnectToServer(false));
  ASSERT_TRUE(waitUntil([&] { return client.ringHasLine("welcome"); }));
  expectStillWorks(client, proxy, watch, "proxy");
  watch.report("HttpProxyHeaderOf100MB");
  EXPECT_LT(watch.growthKb(), kGrowthBoundKb);
  EXPECT_EQ(client.unexpectedDialogs(), std::vector<std::string>{});
}

class HostileFile : public ConnectedClientTest {};

TEST_F(HostileFile, TriggerFileWhoseCountSays9999ForFortyBytes) {
  ResidentWatch watch;
  const auto path = dir.path() / "lying.trg";
  std::string header = "9999Sarvo Trigger Data File v1.0";
  header.resize(kTriggerHeaderBytes, '\0');
  WriteFile(path, header);
  Automation& automation = *client->app().automation();
  const std::size_t before = automation.triggers().size();
  // The header alone holds no record: whatever the loader says of it, no row
  // comes of the missing ones and nothing is reserved for them.
  const FileResult result = automation.LoadTriggerFile(path);
  watch.sample();
  std::cout << "[file] the 9999-count trigger file loads as result " << static_cast<int>(result) << "\n";
  EXPECT_EQ(automation.triggers().size(), before);
  expectStillWorks(*client, server, watch, "trigger-file");
  watch.report("TriggerFileCount9999For40Bytes");
  EXPECT_LT(watch.growthKb(), kGrowthBoundKb);
}

}  // namespace
}  // namespace velko::e2e
