// The wired client under a flood: a loopback server writes game text (GBK
// with colour sequences) as fast as the socket takes it, the client reads,
// strips, cuts lines, runs the line pipeline (triggers included) and paints
// on its frame clock. We measure lines per second from the first byte sent
// to the last line in the terminal ring, with 0 and with 1,000 triggers, and
// with every line holding 你, so that each also goes to the related side window.
//
//   bench_e2e_firehose [lines] [runs]     (offscreen unless QT_QPA_PLATFORM says otherwise)
#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "automation/automation.h"
#include "common/text_codec.h"
#include "e2e/running_client.h"
#include "e2e/scripted_server.h"
#include "e2e/trigger_fixture.h"
#include "support/temp_dir.h"
#include "shell/side_panel_model.h"
#include "shell/ui/side_panel.h"
#include "terminal/side_window.h"
#include "terminal/ui/mud_view.h"

namespace velko::e2e {
namespace {

// Lines of the kind a Chinese text game sends, each a little different.
std::vector<std::string> corpusTemplates() {
  return {
      "\033[1;36m" + gbk(u8"【闲聊】") + "\033[0m\033[1;33m" + gbk(u8"张三") + "\033[0m" +
          gbk(u8"：今天天气真不错，大家一起去湖边钓鱼吧！") + "%d",
      "\033[32m" + gbk(u8"你向北走去，脚下的石板路被雨水打湿了。") + "\033[0m",
      gbk(u8"    这里是乌尔马伦的城门口，高大的城墙巍然耸立，守卫们注视着来往的行人。"),
      "\033[1;31m" + gbk(u8"野狗一口咬在你的左腿上，你受了轻伤！") + "\033[0m(%d)",
      "( " + gbk(u8"你的气血：") + "\033[1;32m%d/ 900\033[0m  " + gbk(u8"精神：") + "\033[1;33m 300/ 300\033[0m )",
      gbk(u8"    明显的出口有 ") + "\033[1;37mnorth\033[0m" + gbk(u8"、") + "\033[1;37msouth\033[0m" +
          gbk(u8" 和 ") + "\033[1;37meast\033[0m" + gbk(u8"。"),
      "\033[33m" + gbk(u8"小贩") + "\033[0m" + gbk(u8"向你吆喝道：“新鲜的鱼，一两银子一条！”"),
      "\033[1;35m" + gbk(u8"【谣言】某人：听说城西的老井里藏着宝物，") + "%d" + gbk(u8"个人下去都没上来。") + "\033[0m",
      gbk(u8"你从背包里拿出一块干粮吃了下去，感觉好多了。"),
      "\033[36m" + gbk(u8"一阵凉风从湖面吹过，芦苇沙沙作响。") + "\033[0m",
  };
}

// related: every line holds 你, so every line also goes to the related side window.
std::string makeCorpus(int lines, std::size_t& bytes, bool related) {
  std::vector<std::string> templates = corpusTemplates();
  if (related)
    for (std::string& t : templates)
      if (t.find(gbk(u8"你")) == std::string::npos) t = gbk(u8"你看见") + t;
  std::string out;
  char line[512];
  for (int i = 0; i < lines; ++i) {
    std::snprintf(line, sizeof line, templates[static_cast<std::size_t>(i) % templates.size()].c_str(), i % 1000);
    out += line;
    out += "\r\n";
  }
  bytes = out.size();
  return out;
}

// Triggers of the usual kinds (plain, line start, wildcard lists, colour),
// none of which fires on the corpus, so every line is checked against all.
std::vector<TriggerFileRow> triggerSet(int count) {
  std::vector<TriggerFileRow> out;
  char text[128];
  for (int i = 0; i < count; ++i) {
    TriggerFileRow t;
    t.name = "t" + std::to_string(i);
    t.command = "say " + std::to_string(i);
    switch (i % 4) {
      case 0:
        std::snprintf(text, sizeof text, "%s%04d%s", gbk(u8"任务").c_str(), i, gbk(u8"完成").c_str());
        break;
      case 1:
        std::snprintf(text, sizeof text, "%s%d", gbk(u8"你获得了经验").c_str(), i);
        t.lineStart = true;
        break;
      case 2:
        std::snprintf(text, sizeof text, "*%s%d*,*%d%s*", gbk(u8"被你杀死了").c_str(), i, i, gbk(u8"逃走了").c_str());
        break;
      default:
        std::snprintf(text, sizeof text, "\033[1;3%dm%s%d", i % 8, gbk(u8"警告").c_str(), i);
        t.colour = true;
        break;
    }
    t.text = text;
    out.push_back(t);
  }
  return out;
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
    WriteFile(file, TriggerFile(triggerSet(triggers)));
    client.app().automation()->LoadTriggerFile(file);
    client.app().automation()->SetTriggersEnabled(true);
    if (client.app().automation()->triggers().size() != static_cast<std::size_t>(triggers)) std::exit(1);
  }
  SidePanel& side = *client.app().sidePanel();
  if (related) {
    side.showWindow(SideWindowId::Public);
    side.showWindow(SideWindowId::Related);
  }
  const std::string corpus = makeCorpus(lines, bytes, related);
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
  for (Variant v : {Variant{0, false}, Variant{1000, false}, Variant{0, true}}) {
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
