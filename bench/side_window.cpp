// The related window under a flood of lines that all hold 你, beside the
// terminal taking the same lines, so their costs per line can be compared.
// Both include the ring's work only; painting is once per frame for both.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "common/text_codec.h"
#include "terminal/side_text_translator.h"
#include "terminal/side_window.h"
#include "terminal/terminal_model.h"

namespace {

std::vector<std::string> relatedLines() {
  return {
      "\033[1;31m" + velko::gbk(u8"你一招「横扫千军」，对着土匪(bandit)的左腿狠狠砍去！") + "\033[2;37;0m",
      velko::gbk(u8"土匪(bandit)对你大喝一声：纳命来！"),
      "\033[32m" + velko::gbk(u8"张三(zhang)告诉你：今天去哪里练功？") + "\033[37m",
      velko::gbk(u8"    你深深吸了口气，脸色看起来好多了。"),
  };
}

// The window read once per `range(0)` lines (a frame during a flood of
// 60 frames a second), at `range(1)` cells across; read after every line,
// each line goes into the ring as it comes.
void BM_SideWindowAddText(benchmark::State& state) {
  velko::SideTextTranslator translator;
  velko::SideWindow window(1000);
  window.model().layout(static_cast<int>(state.range(1)), 20, 8, 16);
  const std::vector<std::string> lines = relatedLines();
  const auto readEvery = static_cast<std::size_t>(state.range(0));
  std::size_t i = 0;
  for (auto _ : state) {
    window.addText(lines[i++ % lines.size()], translator);
    if (i % readEvery == 0) benchmark::DoNotOptimize(window.model().buffer().head());
  }
  state.counters["lines/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SideWindowAddText)->Args({1, 60})->Args({8000, 60})->Args({1, 24})->Args({8000, 24});

void BM_TerminalAppendOutput(benchmark::State& state) {
  velko::TerminalOptions options;
  options.maxWidth = 160;
  velko::TerminalModel model(options);
  model.layout(60, 20, 8, 16);
  const std::vector<std::string> lines = relatedLines();
  std::size_t i = 0;
  for (auto _ : state) {
    model.AppendOutput(lines[i++ % lines.size()], true, true);
  }
  state.counters["lines/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TerminalAppendOutput);

}  // namespace
