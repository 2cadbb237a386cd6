#pragma once
// The built-in functions and constants of the language, as tables of rows
// (name, argument counts, function). The interpreter finds a row by name and
// calls it with the evaluated arguments.

#include <cstdint>
#include <filesystem>
#include <string>
#include <span>
#include <string_view>
#include <vector>

#include "automation/script/variant.h"

namespace velko {
class UserInterface;
}

namespace velko::script {

class ScriptClock;

// Rnd's generator: VBScript's own 24-bit sequence, so a script without
// Randomize sees the numbers it always saw.
struct RandomState {
  std::uint32_t seed = 0x50000;
  float last = 0;
};

// What Eval, Execute and GetRef reach: the running interpreter.
class ScriptEvaluator {
 public:
  virtual ~ScriptEvaluator() = default;
  // The value of an expression in the current scope.
  virtual Variant evaluate(const std::string& code) = 0;
  // Statements in the current scope, or the script's global one.
  virtual void execute(const std::string& code, bool global) = 0;
  // An object that calls the named Sub or Function when called itself.
  virtual Variant procedureRef(const std::string& name) = 0;
};

// What built-ins reach outside the interpreter.
struct BuiltinServices {
  ScriptEvaluator* evaluator = nullptr;
  UserInterface* ui = nullptr;
  const ScriptClock* clock = nullptr;
  RandomState random;
  // The monotonic time at which the run must stop; 0 for none. Built-ins
  // that loop over long strings look at it, so one statement cannot run far
  // beyond the limit.
  std::int64_t deadlineMs = 0;
  // The only folder Scripting.FileSystemObject may touch; empty: none.
  std::filesystem::path programFolder;
  // GetLocale and SetLocale: the locale id a script asked for (2052, Chinese).
  std::int32_t locale = 2052;
};

// Throws ScriptAbort (time limit) when the run's deadline has passed.
void checkDeadline(const BuiltinServices& services);
// Counts work in a loop of a built-in and looks at the deadline every few
// thousand steps, so the clock is read rarely.
class DeadlineTicker {
 public:
  explicit DeadlineTicker(const BuiltinServices& services) : m_services(services) {}
  void tick(std::size_t work = 1) {
    m_work += work;
    if (m_work >= kStride) {
      m_work = 0;
      checkDeadline(m_services);
    }
  }

 private:
  static constexpr std::size_t kStride = 1u << 16;
  const BuiltinServices& m_services;
  std::size_t m_work = 0;
};

// The arguments of one call, read only: each points at its value, which may
// be a literal or a variable of the script (nothing that runs script code in
// between can change it) or a value evaluated for the call.
class BuiltinCall {
 public:
  BuiltinCall(const Variant* const* args, std::size_t count, BuiltinServices& services)
      : m_args(args), m_count(count), m_services(services) {}
  std::size_t count() const { return m_count; }
  // True when argument i was given (not left out).
  bool has(std::size_t i) const { return i < m_count && !m_args[i]->isMissing(); }
  const Variant& arg(std::size_t i) const { return *m_args[i]; }
  BuiltinServices& services() { return m_services; }

 private:
  const Variant* const* m_args;
  std::size_t m_count;
  BuiltinServices& m_services;
};

using BuiltinFunction = Variant (*)(BuiltinCall&);

struct BuiltinEntry {
  const char* name;  // lower case
  int minArgs;
  int maxArgs;
  BuiltinFunction function;
  bool takesObjects = false;  // objects are passed as they are, not as their default value
  bool runsScript = false;    // it runs script code (Eval, Execute): its arguments are copies
};

struct ConstantEntry {
  const char* name;  // lower case
  std::int64_t number;
  const char* text;  // non-null for a string constant
};

// The rows of each group of built-ins (builtins_*.cpp).
std::span<const BuiltinEntry> textBuiltins();
std::span<const BuiltinEntry> mathBuiltins();
std::span<const BuiltinEntry> dateBuiltins();
std::span<const BuiltinEntry> infoBuiltins();
std::span<const BuiltinEntry> formatBuiltins();
std::span<const BuiltinEntry> miscBuiltins();

const BuiltinEntry* findBuiltin(std::string_view lowerName);
const ConstantEntry* findConstant(std::string_view lowerName);
Variant constantValue(const ConstantEntry& entry);

// The Randomize statement; without a seed it takes the clock's time of day.
void randomize(BuiltinServices& services, const Variant* seed);
// Seconds since midnight (Timer).
double secondsSinceMidnight(const BuiltinServices& services);

}  // namespace velko::script
