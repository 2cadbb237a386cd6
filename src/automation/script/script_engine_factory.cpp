/*
 * Holds the program's one script engine and refuses to change it during a run. The order is
 * InitializeScriptEngine, AddExposedObjectPtr for each object, then LoadScript; the last two
 * return false without an engine.
 */
#include "automation/script/script_engine_factory.h"

namespace velko {

ScriptEngineFactory& ScriptEngineFactory::Instance() {
  static ScriptEngineFactory instance;
  return instance;
}

bool ScriptEngineFactory::InitializeScriptEngine(const script::ScriptEnvironment& environment) {
  if (m_running) return false;
  // The old engine goes, and with it the objects added to it and its last failure.
  m_engine = std::make_unique<script::ScriptEngine>(environment);
  return true;
}

bool ScriptEngineFactory::AddExposedObjectPtr(const std::string& name, script::ScriptObject* object) {
  if (!m_engine || m_running || !object || name.empty()) return false;
  // Not owned: the host object outlives every run.
  m_engine->addObject(name, std::shared_ptr<script::ScriptObject>(object, [](script::ScriptObject*) {}));
  return true;
}

bool ScriptEngineFactory::LoadScript(const std::string& text) {
  if (!m_engine || m_running) return false;
  // Set before the run, so a LoadScript called from within the script returns false.
  m_running = true;
  bool ok = m_engine->run(text);
  m_running = false;
  return ok;
}

std::optional<script::ScriptFailure> ScriptEngineFactory::LastFailure() const {
  if (!m_engine) return std::nullopt;
  return m_engine->lastFailure();
}

}  // namespace velko
