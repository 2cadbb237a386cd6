// Character-aligned search over GBK text, the inner loop of line matching.
#include <benchmark/benchmark.h>

#include <string>

#include "common/gbk.h"

static void BM_AlignedFind(benchmark::State& state) {
  std::string line;
  for (int i = 0; i < 20; ++i) line += "\xc4\xe3\xbf\xb4\xb5\xbd hello [";
  for (auto _ : state) benchmark::DoNotOptimize(velko::gbktext::find(line, "absent"));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * line.size()));
}
BENCHMARK(BM_AlignedFind);
