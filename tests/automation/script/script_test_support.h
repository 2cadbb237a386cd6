#pragma once

#include <ostream>
// Runs scripts written in UTF-8 for the tests: the text is turned into GBK as
// a player's file would be, and what the script prints through the test object
// "Out" comes back in UTF-8.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "automation/script/script_clock.h"
#include "automation/script/script_engine.h"

namespace velko::test {

// One row of a table test: a script and what it prints.
struct ScriptCase {
  const char* script;
  const char* expected;
};
inline void PrintTo(const ScriptCase& c, std::ostream* os) { *os << c.script; }

// A row of a table named case by case, printed by its name.
struct NamedScriptCase {
  const char* name;
  const char* script;
  const char* expected;
};
inline void PrintTo(const NamedScriptCase& c, std::ostream* os) { *os << c.name; }

class RecordingUserInterface;

// Out.Print x appends x and a line break; Out.Tick advances the clock.
class OutObject : public script::ScriptObject {
 public:
  std::string typeName() const override { return "Out"; }
  int memberId(std::string_view lowerName) const override;
  script::Variant invoke(int id, script::InvokeKind kind, std::vector<script::Variant>& args) override;
  std::string printed;  // GBK
  int ticks = 0;
};

class FixedClock : public script::ScriptClock {
 public:
  script::LocalDateTime localNow() const override { return now; }
  std::int64_t monotonicMs() const override { return monotonic; }
  script::LocalDateTime now{2024, 1, 5, 13, 4, 5, 250};
  std::int64_t monotonic = 0;
};

struct ScriptRun {
  bool ok = false;
  std::string output;  // UTF-8
  std::optional<script::ScriptFailure> failure;
  std::string report;  // UTF-8 terminal line, empty after a clean run
};

struct RunOptions {
  RecordingUserInterface* ui = nullptr;
  FixedClock* clock = nullptr;
  script::ScriptLimits limits{};
  std::filesystem::path programFolder;
};

ScriptRun runScript(const std::string& utf8Source, const RunOptions& options = {});
// The output of a script that must run cleanly; the failure report otherwise.
std::string outputOf(const std::string& utf8Source);

}  // namespace velko::test
