// The wired client under a flood: a loopback server writes game text (GBK
// with colour sequences) as fast as the socket takes it, the client reads,
// strips, cuts lines, runs the line pipeline (triggers included) and paints
// on its frame clock. We measure lines per second from the first byte sent
// to the last line in the terminal ring, with 0 and with 1,000 triggers, and
// with every line holding 你, so that each also goes to the related side window.
//
//   bench_e2e_firehose [lines] [runs] [only]   (offscreen unless QT_QPA_PLATFORM says otherwise)
//   only: "0", "1000" or "related" runs that case alone (for a profile).
#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <string>
#include <vector>

#include "automation/automation.h"
#include "common/text_codec.h"
#include "e2e/running_client.h"
#include "e2e/flood_corpus.h"
#include "e2e/scripted_server.h"
#include "e2e/trigger_fixture.h"
#include "support/temp_dir.h"
#include "shell/side_panel_model.h"
#include "shell/ui/side_panel.h"
#include "terminal/side_window.h"
#include "terminal/ui/mud_view.h"

namespace velko::e2e {
namespace {

std::size_t residentBytes() {
  long pages = 0;
  long resident = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<std::size_t>(resident) * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

bool markerShown(CMudView& view, const std::string& marker) {
  const LineBuffer& ring = view.buffer();
  for (int back = 0; back < 3; ++back)
    if (ring.line(ring.head() - back).find(marker) != std::string::npos) return true;
  return false;
}

double runOnce(int lines, int triggers, bool related, std::size_t& bytes, std::uint64_t& frames) {
  test::TempDir dir;
  ScriptedServer server;
  RunningClient client(dir.path(), server.address(), LoginAnswer{});
  if (!client.startAndConnect(server)) {
    std::fprintf(stderr, "the client did not connect\n");
    std::exit(1);
  }
  if (triggers > 0) {
    const auto file = dir.path() / "bench.trg";
    WriteFile(file, TriggerFile(floodTriggers(triggers)));
    client.app().automation()->LoadTriggerFile(file);
    client.app().automation()->SetTriggersEnabled(true);
    if (client.app().automation()->triggers().size() != static_cast<std::size_t>(triggers)) std::exit(1);
  }
  SidePanel& side = *client.app().sidePanel();
  if (related) {
    side.showWindow(SideWindowId::Public);
    side.showWindow(SideWindowId::Related);
  }
  const std::string corpus = makeFloodCorpus(lines, bytes, related);
  const std::string marker = related ? gbk(u8"你") + "END-OF-FLOOD" : "END-OF-FLOOD";
  const std::uint64_t linesBefore = client.app().view()->buffer().completedAtBottom();
  const std::uint64_t framesBefore = client.app().view()->framesPainted();
  QElapsedTimer clock;
  clock.start();
  // 64 KiB writes: the socket, not the server, sets the pace.
  for (std::size_t at = 0; at < corpus.size(); at += 65536) server.send(corpus.substr(at, 65536));
  server.send(marker + "\r\n");
  if (!waitUntil([&] { return markerShown(*client.app().view(), marker); }, 300000)) {
    std::fprintf(stderr, "the flood did not arrive\n");
    std::exit(1);
  }
  const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
  // Every line must have gone through the ring, not just the marker.
  const std::uint64_t ringLines = client.app().view()->buffer().completedAtBottom() - linesBefore;
  if (ringLines < static_cast<std::uint64_t>(lines)) {
    std::fprintf(stderr, "only %llu of %d lines reached the ring\n", static_cast<unsigned long long>(ringLines), lines);
    std::exit(1);
  }
  frames = client.app().view()->framesPainted() - framesBefore;
  // The memory of the ring after the flood, against the bytes of the lines it keeps.
  const LineBuffer& ring = client.app().view()->buffer();
  std::printf("      ring: %d rows holding %.2f MB, %.2f MB taken from the heap; resident %.1f MB\n", ring.lineCount(),
              static_cast<double>(ring.heldBytes()) / 1e6, static_cast<double>(ring.allocatedBytes()) / 1e6,
              static_cast<double>(residentBytes()) / 1e6);
  if (related && side.model().window(SideWindowId::Related).plainText().find(marker) == std::string::npos) {
    std::fprintf(stderr, "the related window missed the flood\n");
    std::exit(1);
  }
  if (!server.lines().empty()) std::fprintf(stderr, "note: a trigger fired and sent %zu lines\n", server.lines().size());
  return seconds;
}

}  // namespace
}  // namespace velko::e2e

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ::setenv("XDG_RUNTIME_DIR", "/tmp/velko-xdg-runtime", 0);
  QApplication app(argc, argv);
  const int lines = argc > 1 ? std::atoi(argv[1]) : 200000;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
  std::printf("platform %s, %d lines per run, best of %d\n", qPrintable(QGuiApplication::platformName()), lines, runs);
  struct Variant {
    int triggers;
    bool related;
  };
  const std::string only = argc > 3 ? argv[3] : "";
  for (Variant v : {Variant{0, false}, Variant{1000, false}, Variant{0, true}}) {
    const std::string name = v.related ? "related" : std::to_string(v.triggers);
    if (!only.empty() && only != name) continue;
    const int triggers = v.triggers;
    std::vector<double> times;
    std::size_t bytes = 0;
    std::uint64_t frames = 0;
    for (int r = 0; r < runs; ++r) times.push_back(velko::e2e::runOnce(lines, triggers, v.related, bytes, frames));
    std::sort(times.begin(), times.end());
    const double best = times.front();
    const double median = times[times.size() / 2];
    std::printf("%5d triggers%s: %zu bytes; best %.3f s = %.0f lines/s (%.1f MB/s); median %.0f lines/s; %llu frames painted in the last run\n",
                triggers, v.related ? ", every line holds 你 (side windows shown)" : "", bytes, best, lines / best, static_cast<double>(bytes) / best / 1e6, lines / median,
                static_cast<unsigned long long>(frames));
    std::fflush(stdout);
  }
  return 0;
}
