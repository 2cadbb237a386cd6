// The line ring without painting: received GBK text with colour sequences cut
// into stored lines, their attributes carried from line to line.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "common/text_codec.h"
#include "terminal/line_buffer.h"

namespace {

// One read's worth of game text: rooms, speech, fights, long wrapped lines.
std::string corpus() {
  std::string block;
  const std::string lines[] = {
      "\033[1;36m" + velko::gbk(u8"扬州城中央广场") + "\033[0m - \033[33m[Zhang]\033[0m",
      velko::gbk(u8"    这里是城市的正中心，一个很宽阔的广场，铺着青石地面。一些游手好闲的人在这里溜溜达达，经常有艺人在这里表演。"),
      "\033[32m" + velko::gbk(u8"张三(zhang)告诉你：今天去哪里练功？") + "\033[0m",
      "\033[1;31m" + velko::gbk(u8"你一招「横扫千军」，对着土匪(bandit)的左腿狠狠砍去！") + "\033[0m",
      velko::gbk(u8"    明显的出口是 east、south、west 和 north。"),
      "\033[44m\033[1;37m" + velko::gbk(u8"【闲聊】李四：有人组队吗？") + "\033[0m",
  };
  while (block.size() < 4096) {
    for (const auto& l : lines) block += l + "\r\n";
  }
  return block;
}

void BM_AddText(benchmark::State& state) {
  velko::TerminalOptions options;
  options.maxWidth = 160;
  velko::LineBuffer buffer(options);
  const std::string block = corpus();
  std::int64_t lines = 0;
  for (auto _ : state) {
    std::uint64_t before = buffer.completedAtBottom();
    buffer.AppendOutput(block, false, true);
    lines += static_cast<std::int64_t>(buffer.completedAtBottom() - before);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * block.size()));
  state.counters["lines/s"] = benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AddText);

std::size_t residentBytes() {
  long pages = 0;
  long resident = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<std::size_t>(resident) * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// The memory of a full ring of 100,000 rows: what the process's resident
// size grows by against the bytes its rows hold (attribute prefixes included).
void BM_FullRingMemory(benchmark::State& state) {
  const std::string block = corpus();
  for (auto _ : state) {
    const std::size_t before = residentBytes();
    {
      velko::TerminalOptions options;
      options.maxWidth = 160;
      options.bufferSize = 100000;
      velko::LineBuffer buffer(options);
      while (buffer.completedAtBottom() < 150000) buffer.AppendOutput(block, false, true);
      const std::size_t grown = residentBytes() - before;
      std::size_t held = 0;
      for (int i = 0; i < buffer.lineCount(); ++i) held += buffer.line(i).size();
      state.counters["rows"] = buffer.lineCount();
      state.counters["held MB"] = static_cast<double>(held) / 1e6;
      state.counters["resident MB"] = static_cast<double>(grown) / 1e6;
      state.counters["resident/held"] = static_cast<double>(grown) / static_cast<double>(held);
    }
  }
}
BENCHMARK(BM_FullRingMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
