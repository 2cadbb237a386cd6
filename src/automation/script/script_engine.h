#pragma once
// One VBScript engine: parses a script text and runs it with the objects
// exposed to it. A run's failure is a value, never an exception.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "automation/script/builtin_table.h"
#include "automation/script/name_table.h"
#include "automation/script/script_interpreter.h"
#include "automation/script/script_object.h"

namespace velko {
class UserInterface;
}

namespace velko::script {

class ScriptClock;

struct ScriptEnvironment {
  UserInterface* ui = nullptr;         // MsgBox and InputBox; without one MsgBox answers OK
  const ScriptClock* clock = nullptr;  // Now, Timer, Randomize and the time limit
  ScriptLimits limits;
  // Scripting.FileSystemObject reads and writes text files below it only;
  // empty refuses every path.
  std::filesystem::path programFolder;
};

struct ScriptFailure {
  int number = 0;           // the VBScript error number; 0 when a limit stopped the run
  std::string description;  // GBK
  int line = 0;
  std::string lineText;     // the script line, trimmed
  bool syntax = false;
  bool stopped = false;     // stopped at the statement or time limit
};

// The terminal line that reports a failure: "脚本错误 13: 类型不匹配 (第 2 行: x = "a" * 2)".
std::string formatFailure(const ScriptFailure& failure);

class ScriptEngine {
 public:
  explicit ScriptEngine(ScriptEnvironment environment);
  ~ScriptEngine();
  ScriptEngine(const ScriptEngine&) = delete;
  ScriptEngine& operator=(const ScriptEngine&) = delete;

  // The object is reachable from the script under the name (any letter case).
  void addObject(std::string_view name, std::shared_ptr<ScriptObject> object);
  // Parses and runs the text; false when it failed (see lastFailure).
  bool run(std::string_view source);
  const std::optional<ScriptFailure>& lastFailure() const { return m_failure; }
  std::uint64_t statementsRun() const { return m_statements; }

 private:
  void fail(int number, std::string description, int line, const std::vector<std::string>& lines);

  ScriptEnvironment m_environment;
  BuiltinServices m_services;
  NameTable m_names;
  std::vector<std::pair<int, std::shared_ptr<ScriptObject>>> m_objects;
  std::optional<ScriptFailure> m_failure;
  std::uint64_t m_statements = 0;
};

}  // namespace velko::script
