#pragma once
// Walks the syntax tree of one parsed script. Statements live in
// script_interpreter.cpp, expressions and calls in interpreter_expressions.cpp,
// assignment and declarations in interpreter_variables.cpp.

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "automation/script/builtin_table.h"
#include "automation/script/err_object.h"
#include "automation/script/syntax_tree.h"

namespace velko::script {

struct ScriptLimits {
  // Generous: a million-iteration loop runs a few million statements.
  std::uint64_t maxStatements = 200'000'000;
  // Wall time of one run, checked when a clock is given; 0 turns it off.
  std::int64_t maxMilliseconds = 10 * 60 * 1000;
  int maxCallDepth = 250;
};

class ScriptInterpreter {
 public:
  ScriptInterpreter(const Program& program, NameTable& names, BuiltinServices& services, const ScriptLimits& limits);
  ~ScriptInterpreter();

  // A read-only global (MudHost, Err).
  void bindObject(int nameId, std::shared_ptr<ScriptObject> object);
  // Throws ScriptError for an error nothing caught, ScriptAbort at a limit.
  void run();
  std::uint64_t statementsRun() const { return m_statements; }
  // The script line of the statement running (or last run).
  int currentLine() const { return m_line; }

 private:
  enum class Flow { Normal, ExitFor, ExitDo, ExitSub, ExitFunction };

  struct Slot {
    Variant value;
    Variant* ref = nullptr;  // a ByRef parameter: the caller's variable
    bool isConst = false;
    bool isReturn = false;   // the result variable of the running function
    Variant& get() { return ref ? *ref : value; }
  };

  struct Frame {
    const Procedure* proc = nullptr;
    std::vector<int> ids;
    std::deque<Slot> slotStore;  // a deque, so a ByRef pointer into it stays valid as it grows
    bool resumeNext = false;
    Slot* find(int id);
    Slot& add(int id);
  };

  struct NameInfo {
    const Procedure* proc = nullptr;
    const BuiltinEntry* builtin = nullptr;
    const ConstantEntry* constant = nullptr;
  };

  // Statements.
  Flow execBlock(const Block& block);
  Flow execStatement(const Stmt& stmt);
  Flow execIf(const IfStmt& s);
  Flow execFor(const ForStmt& s);
  Flow execForEach(const ForEachStmt& s);
  Flow execDo(const DoStmt& s);
  Flow execSelect(const SelectStmt& s);
  bool caseMatches(const Variant& subject, const CaseClause& clause);
  void countStatement(int line);
  void checkTime(int line);

  // Variables, assignment, declarations.
  Slot* findVariable(int nameId);
  Slot& slotFor(const Expr& name);  // declares an undeclared name unless Option Explicit
  void execAssign(const AssignStmt& s);
  bool tryAppendInPlace(const AssignStmt& s);
  bool isPure(const Expr& e);
  void assign(const Expr& target, Variant value);
  void assignElement(const Expr& call, Variant value);
  void execDim(const DimStmt& s);
  void execReDim(const ReDimStmt& s);
  void execConst(const ConstStmt& s);
  void execErase(const EraseStmt& s);
  std::vector<std::int32_t> evalBounds(const std::vector<ExprPtr>& bounds);

  // Expressions and calls.
  Variant eval(const Expr& e);
  Variant evalValue(const Expr& e);  // an object becomes its default value
  Variant defaultValue(const Variant& v);
  Variant evalName(const Expr& e);
  Variant evalBinary(const Expr& e);
  Variant evalCall(const Expr& e);
  Variant evalMember(const Expr& e, std::vector<Variant>* args);
  std::shared_ptr<ScriptObject> evalObject(const Expr& e);
  Variant callProcedure(const Procedure& proc, const std::vector<ExprPtr>& args);
  Variant callBuiltin(const BuiltinEntry& entry, const std::vector<ExprPtr>& args);
  Variant invokeObject(ScriptObject& object, int id, InvokeKind kind, std::vector<Variant>& args);
  std::vector<Variant> evalArguments(const std::vector<ExprPtr>& args, bool keepObjects);
  std::vector<std::int32_t> evalIndices(const std::vector<ExprPtr>& args);
  const NameInfo& info(int nameId);
  [[noreturn]] void undefined(const Expr& name, int number);

  const Program& m_program;
  NameTable& m_names;
  BuiltinServices& m_services;
  ScriptLimits m_limits;
  std::vector<Slot> m_globals;
  std::vector<char> m_declared;
  std::vector<NameInfo> m_info;
  Frame m_top;
  Frame* m_frame = &m_top;
  int m_depth = 0;
  std::uint64_t m_statements = 0;
  std::int64_t m_startMs = 0;
  int m_line = 0;
  std::shared_ptr<ErrObject> m_err;
};

}  // namespace velko::script
