// How long a typed command takes to reach the server: the Enter key of the
// command input, posted to the client's event queue as a key press of the
// window system would be, to the moment the scripted server reads the line.
// Median of 100 commands, idle, during a flood (with 0 and 1,000 triggers)
// and for an alias, which the command worker runs.
//
//   bench_e2e_latency [commands]     (offscreen unless QT_QPA_PLATFORM says otherwise)
#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "automation/alias_file.h"
#include "automation/automation.h"
#include "e2e/flood_corpus.h"
#include "e2e/running_client.h"
#include "e2e/scripted_server.h"
#include "e2e/trigger_fixture.h"
#include "support/temp_dir.h"

namespace velko::e2e {
namespace {

struct Figures {
  double median = 0;
  double p90 = 0;
  double worst = 0;
  // Of the median: the wait of the key press in the event queue, and the rest
  // (the input box, the interpreter, the sender and the socket).
  double queued = 0;
  double handled = 0;
  bool floodedThroughout = true;
};

// Notes when the key press leaves the event queue for the input box.
class DeliveryClock : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return && !m_taken) {
      m_taken = true;
      m_at = Clock::now();
    }
    return false;
  }
  void arm() { m_taken = false; }
  Clock::time_point at() const { return m_at; }

 private:
  bool m_taken = true;
  Clock::time_point m_at{};
};

// Keeps at least this much of the flood queued at the server.
constexpr std::size_t kFloodAhead = 4u << 20;

class Flood {
 public:
  explicit Flood(ScriptedServer& server) : m_server(server) { m_corpus = makeFloodCorpus(20000, m_bytes, false); }
  // Tops the server's queue up; false when the client had caught up with it.
  bool keepGoing() {
    const bool caughtUp = m_sent > 0 && m_sent - m_server.bytesWritten() == 0;
    while (m_sent - m_server.bytesWritten() < kFloodAhead) {
      for (std::size_t at = 0; at < m_corpus.size(); at += 65536) m_server.send(m_corpus.substr(at, 65536));
      m_sent += m_corpus.size();
    }
    return !caughtUp;
  }

 private:
  ScriptedServer& m_server;
  std::string m_corpus;
  std::size_t m_bytes = 0;
  std::size_t m_sent = 0;
};

// `numbered`: the command of each round ends in its number (an alias name cannot).
Figures measure(RunningClient& client, ScriptedServer& server, const std::string& typed, const std::string& arrives,
                bool numbered, int commands, Flood* flood) {
  QWidget* target = client.inputTarget();
  DeliveryClock delivery;
  qApp->installEventFilter(&delivery);
  struct Sample {
    double total, queued;
  };
  std::vector<Sample> ms;
  Figures f;
  for (int i = 0; i < commands; ++i) {
    if (flood && !flood->keepGoing()) f.floodedThroughout = false;
    const std::string line = numbered ? typed + std::to_string(i) : typed;
    const std::string expected = numbered ? arrives + std::to_string(i) : arrives;
    QTest::keyClicks(target, QString::fromLatin1(line.data(), static_cast<int>(line.size())));
    const std::size_t seen = server.lines().size();
    delivery.arm();
    const Clock::time_point pressed = Clock::now();
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r"));
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, "\r"));
    Clock::time_point at{};
    const bool arrived = waitUntil([&] {
      const std::vector<ReceivedLine> lines = server.lines();
      for (std::size_t k = seen; k < lines.size(); ++k)
        if (lines[k].text == expected) return at = lines[k].at, true;
      return false;
    });
    if (!arrived) {
      std::fprintf(stderr, "command %s never arrived\n", expected.c_str());
      std::exit(1);
    }
    using Ms = std::chrono::duration<double, std::milli>;
    ms.push_back({Ms(at - pressed).count(), Ms(delivery.at() - pressed).count()});
  }
  qApp->removeEventFilter(&delivery);
  std::sort(ms.begin(), ms.end(), [](const Sample& a, const Sample& b) { return a.total < b.total; });
  f.median = ms[ms.size() / 2].total;
  f.queued = ms[ms.size() / 2].queued;
  f.handled = f.median - f.queued;
  f.p90 = ms[ms.size() * 9 / 10].total;
  f.worst = ms.back().total;
  return f;
}

void print(const char* what, const Figures& f) {
  std::printf("%-40s median %.3f ms (queued %.3f, handled %.3f), 90%% %.3f ms, worst %.3f ms%s\n", what, f.median,
              f.queued, f.handled, f.p90, f.worst, f.floodedThroughout ? "" : " (the flood ran dry on the way)");
  std::fflush(stdout);
}

void run(int commands, int triggers) {
  test::TempDir dir;
  ScriptedServer server;
  RunningClient client(dir.path(), server.address(), LoginAnswer{});
  if (!client.startAndConnect(server)) {
    std::fprintf(stderr, "the client did not connect\n");
    std::exit(1);
  }
  Automation& automation = *client.app().automation();
  {
    const auto file = dir.path() / "bench.cmd";
    std::ofstream out(file, std::ios::binary);
    out << AliasFileMark() << "\r\n" << "#kk_~!look at\r\n";
    out.close();
    if (automation.LoadAliasFile(file) != FileResult::Ok) std::exit(1);
  }
  if (triggers > 0) {
    const auto file = dir.path() / "bench.trg";
    WriteFile(file, TriggerFile(floodTriggers(triggers)));
    automation.LoadTriggerFile(file);
    automation.SetTriggersEnabled(true);
  }
  char what[64];
  if (triggers == 0) {
    print("idle, a plain command:", measure(client, server, "look ", "look ", true, commands, nullptr));
    print("idle, an alias:", measure(client, server, "#kk", "look at", false, commands, nullptr));
  }
  Flood flood(server);
  flood.keepGoing();
  std::snprintf(what, sizeof what, "flood, %d triggers, a plain command:", triggers);
  print(what, measure(client, server, "look ", "look ", true, commands, &flood));
  std::snprintf(what, sizeof what, "flood, %d triggers, an alias:", triggers);
  print(what, measure(client, server, "#kk", "look at", false, commands, &flood));
  client.shutdown();
}

}  // namespace
}  // namespace velko::e2e

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ::setenv("XDG_RUNTIME_DIR", "/tmp/velko-xdg-runtime", 0);
  QApplication app(argc, argv);
  const int commands = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
  std::printf("platform %s, %d commands each\n", qPrintable(QGuiApplication::platformName()), commands);
  velko::e2e::run(commands, 0);
  velko::e2e::run(commands, 1000);
  return 0;
}
