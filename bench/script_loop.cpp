// The interpreter's speed on the loops players write: a million iterations of
// arithmetic and string concatenation.
#include <benchmark/benchmark.h>

#include <string>

#include "automation/script/script_engine.h"

namespace {

// Each iteration builds a new engine over one shared environment and runs the script from its
// source text, so parsing is timed along with execution.
void runOnce(benchmark::State& state, const char* script) {
  velko::script::ScriptEnvironment env;
  for (auto _ : state) {
    velko::script::ScriptEngine engine(env);
    // The benchmark loop stops after this pass and the result is reported as an error, not as a
    // time.
    if (!engine.run(script)) state.SkipWithError("script failed");
    benchmark::DoNotOptimize(engine.statementsRun());
  }
}

void BM_MillionArithmeticAndConcat(benchmark::State& state) {
  // Mod binds looser than * but tighter than +, so i = 4 adds 8 Mod 7 = 1 to the total. The string
  // is built anew on each pass and does not grow.
  runOnce(state,
          "total = 0\n"
          "For i = 1 To 1000000\n"
          "  total = total + i * 2 Mod 7\n"
          "  s = \"hp \" & i & \"/\" & total\n"
          "Next\n");
}
BENCHMARK(BM_MillionArithmeticAndConcat)->Unit(benchmark::kMillisecond);

void BM_MillionAppend(benchmark::State& state) {
  // Here the string does grow, to a million characters, so copying it whole on each append would
  // make the time quadratic.
  runOnce(state,
          "s = \"\"\n"
          "For i = 1 To 1000000\n"
          "  s = s & \"x\"\n"
          "Next\n");
}
BENCHMARK(BM_MillionAppend)->Unit(benchmark::kMillisecond);

void BM_MillionFunctionCalls(benchmark::State& state) {
  // The loop body is a single call with two arguments, whose result comes back by assigning to the
  // function's name; n ends at 1000000.
  runOnce(state,
          "Function Add(a, b)\n  Add = a + b\nEnd Function\n"
          "n = 0\nFor i = 1 To 1000000\n  n = Add(n, 1)\nNext\n");
}
BENCHMARK(BM_MillionFunctionCalls)->Unit(benchmark::kMillisecond);

// The script is 100 copies of a five-line If block without a loop, so each statement runs at most
// once and parsing weighs heavily. Throughput is given in bytes of source.
void BM_ParseExampleScript(benchmark::State& state) {
  std::string script;
  for (int i = 0; i < 100; ++i)
    script += "If x > 3 Then\n  y = Mid(\"abc\", 2, 1) & x\nElse\n  y = Left(\"abc\", 1)\nEnd If\n";
  velko::script::ScriptEnvironment env;
  for (auto _ : state) {
    velko::script::ScriptEngine engine(env);
    benchmark::DoNotOptimize(engine.run(script));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * script.size()));
}
BENCHMARK(BM_ParseExampleScript);

}  // namespace
