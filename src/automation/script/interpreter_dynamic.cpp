// Code a script hands over at run time: Eval, Execute, ExecuteGlobal, and
// GetRef's references to procedures.
#include "automation/script/procedure_ref.h"
#include "automation/script/script_error.h"
#include "automation/script/script_interpreter.h"
#include "automation/script/script_parser.h"
#include "common/gbk.h"

namespace velko::script {

namespace {

// A syntax error in the code given is a run-time error of the statement
// that gave it.
void throwIfFailed(const ParseResult& parsed) {
  if (!parsed.program) throw ScriptError(parsed.errorNumber, 0);
}

// Code that runs itself (s = "Execute s") nests like calls and meets the
// same depth limit.
struct DepthGuard {
  int& depth;
  DepthGuard(int& d, int limit) : depth(d) {
    if (depth >= limit) raise(err::OutOfStackSpace);
    ++depth;
  }
  ~DepthGuard() { --depth; }
};

}  // namespace

const Program& ScriptInterpreter::adoptProgram(std::unique_ptr<Program> program, bool global) {
  ++m_namesChanged;
  growNameTables();
  for (const auto& proc : program->procedures) m_info[static_cast<std::size_t>(proc->nameId)].proc = proc.get();
  for (const auto& decl : program->classes) m_classes[decl->nameId] = decl.get();
  for (int id : program->globals) {
    if (global || !m_frame->proc) m_declared[static_cast<std::size_t>(id)] = 1;
    else if (!m_frame->find(id)) m_frame->add(id);
  }
  m_dynamic.push_back(std::move(program));
  return *m_dynamic.back();
}

Variant ScriptInterpreter::evaluate(const std::string& code) {
  DepthGuard guard(m_depth, m_limits.maxCallDepth);
  ParseResult parsed = parseExpressionSource(code, m_names);
  throwIfFailed(parsed);
  const Program& program = adoptProgram(std::move(parsed.program), false);
  try {
    return eval(*program.expression);
  } catch (ScriptError& e) {
    e.line = 0;  // reported at the statement that called Eval
    throw;
  }
}

void ScriptInterpreter::execute(const std::string& code, bool global) {
  DepthGuard guard(m_depth, m_limits.maxCallDepth);
  ParseResult parsed = parseScript(code, m_names);
  throwIfFailed(parsed);
  const Program& program = adoptProgram(std::move(parsed.program), global);
  Frame* caller = m_frame;
  struct Restore {
    Frame*& frame;
    Frame* caller;
    ~Restore() { frame = caller; }
  } restore{m_frame, caller};
  if (global) m_frame = &m_top;
  try {
    execBlock(program.body);
  } catch (ScriptError& e) {
    e.line = 0;
    throw;
  }
}

Variant ScriptInterpreter::procedureRef(const std::string& name) {
  int id = m_names.find(gbktext::toLowerAscii(name));
  const Procedure* proc = id >= 0 ? info(id).proc : nullptr;
  if (!proc) raise(err::InvalidCall);
  return Variant::object(std::make_shared<ProcedureRef>(*proc, m_link));
}

Variant ScriptInterpreter::callByReference(const Procedure& proc, std::vector<Variant>& args) {
  return callWithValues(proc, args, nullptr);
}

}  // namespace velko::script
