// The ANSI interpreter over one colour sequence that never seems to end: a
// hostile server can send any number of parameters before the final byte.
#include <benchmark/benchmark.h>

#include <string>

#include "terminal/ansi_interpreter.h"
#include "terminal/attribute_slot.h"

namespace {

// ESC [ then `length` bytes of parameters ("1;31;;" repeated), then "m" and a word.
std::string longSequence(std::size_t length) {
  std::string text = "\033[";
  const std::string unit = "1;31;;";
  while (text.size() < length + 2) text += unit;
  text.resize(length + 2);
  return text + "mafter";
}

void BM_InterpretLongSequence(benchmark::State& state) {
  const std::string text = longSequence(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    velko::AttributeSlot slot;
    benchmark::DoNotOptimize(velko::InterpretAnsi(0, 0, text, slot, velko::InterpretOptions{}, nullptr));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_InterpretLongSequence)->Arg(12 << 10)->Arg(100 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
