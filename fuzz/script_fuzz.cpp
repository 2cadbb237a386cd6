// The VBScript engine: the lexer, the parser and the interpreter, on a
// script text as a player downloads it, run with small statement, time and
// call-depth bounds and one object ("Out") whose members take anything.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "automation/script/script_clock.h"
#include "automation/script/script_engine.h"
#include "automation/script/script_lexer.h"
#include "automation/script/script_object.h"
#include "automation/script/variant.h"
#include "fuzz_support.h"

namespace {

using namespace velko;
using namespace velko::script;

// The date and time are fixed, so a script that reads them gets the same answer on each replay of
// an input. The millisecond counter is the real steady clock and does move on during a run.
class SteadyClock : public ScriptClock {
 public:
  LocalDateTime localNow() const override { return {2024, 1, 5, 13, 4, 5, 250}; }
  std::int64_t monotonicMs() const override {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
};

class OutObject : public ScriptObject {
 public:
  std::string typeName() const override { return "Out"; }
  // The comparison is exact, so the name has to arrive already in lower case; a name other than
  // "print" gets -1.
  int memberId(std::string_view lowerName) const override { return lowerName == "print" ? 1 : -1; }
  Variant invoke(int, InvokeKind, std::vector<Variant>& args) override {
    // One byte per call that has arguments, up to 4096, so a script printing in a loop cannot grow
    // the string further. The arguments' values are not looked at.
    if (!args.empty() && m_printed.size() < 4096) m_printed += "x";
    return Variant();
  }

 private:
  std::string m_printed;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view source(reinterpret_cast<const char*>(data), size);
  // The lexer and the line splitter get the raw text on their own first, whatever the engine later
  // makes of it.
  const LexResult lexed = tokenize(source);
  splitSourceLines(source);

  // Static, because the environment keeps only a pointer to the clock.
  static const SteadyClock clock;
  ScriptEnvironment environment;
  environment.clock = &clock;
  environment.limits.maxStatements = 20000;
  environment.limits.maxMilliseconds = 200;
  environment.limits.maxCallDepth = 40;
  ScriptEngine engine(environment);
  engine.addObject("Out", std::make_shared<OutObject>());
  if (!engine.run(source) && engine.lastFailure()) formatFailure(*engine.lastFailure());
  return 0;
}
