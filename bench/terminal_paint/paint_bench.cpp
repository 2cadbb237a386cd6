// The cost of painting the terminal: one full screen of 160 x 45 cells of
// coloured Chinese text, and lines fed as fast as the view takes them.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScrollBar>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "common/text_codec.h"
#include "support/silent_ui.h"
#include "common/settings_store.h"
#include "terminal/ui/mud_view.h"

namespace {

using SilentUi = velko::test::SilentUserInterface;

struct Fixture {
  Fixture() {
    char pattern[] = "/tmp/velko-paint-XXXXXX";
    folder = ::mkdtemp(pattern);
    settings = std::make_unique<velko::SettingsStore>(folder);
    settings->WriteProfileInt("Options", "max_width", 160);
    settings->WriteProfileInt("Options", "v_spacing", 0);
    view = std::make_unique<velko::CMudView>(*settings, ui);
    // 160 cells of 8 pixels plus the scroll bar and the frame.
    // 45 rows of the 24-pixel fallback font.
    view->resize(1280 + view->verticalScrollBar()->sizeHint().width() + 2 * view->frameWidth(), 45 * 24 + 2 * view->frameWidth());
    view->show();
    QApplication::processEvents();
  }
  ~Fixture() {
    view.reset();
    std::filesystem::remove_all(folder);
  }
  std::filesystem::path folder;
  SilentUi ui;
  std::unique_ptr<velko::SettingsStore> settings;
  std::unique_ptr<velko::CMudView> view;
};

std::string screenLine(int i) {
  static const char* const colours[] = {"\033[0m", "\033[31m", "\033[1;32m", "\033[33m", "\033[1;36m", "\033[44m\033[37m"};
  std::string line;
  while (line.size() < 150) {
    line += colours[(i + line.size()) % 6];
    line += velko::gbk(u8"这里是城市的正中心，很宽阔的广场") + " east [Zhang] ";
  }
  return line;
}

void BM_FullScreenPaint(benchmark::State& state) {
  Fixture f;
  for (int i = 0; i < 60; ++i) f.view->AppendOutput(screenLine(i), true, true);
  f.view->flushFrame();
  f.view->viewport()->repaint();  // the glyph masks are made once
  for (auto _ : state) f.view->viewport()->repaint();
  state.counters["rows"] = f.view->scrollState().lastRow + 1;
  state.counters["cols"] = f.view->buffer().wrapWidth();
}
BENCHMARK(BM_FullScreenPaint)->Unit(benchmark::kMillisecond);

// Lines fed one read at a time, painted as the frame clock allows.
void BM_FeedLines(benchmark::State& state) {
  Fixture f;
  std::string read;
  for (int i = 0; i < 40; ++i) read += screenLine(i).substr(0, 100) + "\n";
  std::int64_t lines = 0;
  for (auto _ : state) {
    f.view->AppendOutput(read, false, true);
    lines += 40;
    QApplication::processEvents();
  }
  state.counters["lines/s"] = benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
  state.counters["frames"] = static_cast<double>(f.view->framesPainted());
}
BENCHMARK(BM_FeedLines)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  ::benchmark::Initialize(&argc, argv);
  ::benchmark::RunSpecifiedBenchmarks();
  ::benchmark::Shutdown();
  return 0;
}
