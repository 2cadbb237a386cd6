#pragma once
// The four calls the script host makes to run a script: Instance,
// InitializeScriptEngine, AddExposedObjectPtr, LoadScript.

#include <memory>
#include <optional>
#include <string>

#include "automation/script/script_engine.h"

namespace velko {

class ScriptEngineFactory {
 public:
  // The one engine object of the program.
  static ScriptEngineFactory& Instance();

  // A fresh engine for the next run. False (and nothing changes) while a
  // script is running: a script that pumps events must not have its engine
  // replaced under it.
  bool InitializeScriptEngine(const script::ScriptEnvironment& environment);
  // The object is reachable from the script under the name; the caller keeps
  // it alive until LoadScript returns.
  bool AddExposedObjectPtr(const std::string& name, script::ScriptObject* object);
  // Parses and runs the text on the calling thread; false when it failed.
  bool LoadScript(const std::string& text);

  bool IsRunning() const { return m_running; }
  // How the last LoadScript failed; empty after a clean run.
  std::optional<script::ScriptFailure> LastFailure() const;

 private:
  ScriptEngineFactory() = default;
  std::unique_ptr<script::ScriptEngine> m_engine;
  bool m_running = false;
};

}  // namespace velko
