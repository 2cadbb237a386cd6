/*
 * Runs a parsed script by walking its statement tree. The constructor sizes tables indexed by name
 * id and fills in procedures, declared globals and Err; run then starts the clock and executes the
 * body. Statements report through a Flow value, which carries an Exit up through the blocks until
 * the construct it names consumes it. A ScriptError is caught by blocks and by most headers, where
 * the current frame's resumeNext decides between recording it in Err and rethrowing it. A
 * ScriptAbort passes all these handlers, so a limit ends the script whatever its error mode.
 */
#include "automation/script/script_interpreter.h"

#include <algorithm>
#include <cstdint>

#include "automation/script/script_clock.h"
#include "automation/script/script_error.h"
#include "automation/script/variant_ops.h"

namespace velko::script {

ScriptInterpreter::ScriptInterpreter(const Program& program, NameTable& names, BuiltinServices& services,
                                     const ScriptLimits& limits)
    : m_program(program), m_names(names), m_services(services), m_limits(limits),
      m_err(std::make_shared<ErrObject>()), m_link(std::make_shared<InterpreterLink>()) {
  m_link->interpreter = this;
  // The first checkpoint is at 1024 statements or at the ceiling if that is lower: a limit of 100
  // puts it at 101.
  m_nextCheck = std::min<std::uint64_t>(1024, statementCeiling());
  for (const auto& decl : m_program.classes) m_classes[decl->nameId] = decl.get();
  // The name must be interned before the tables are sized, and the tables sized before the loops
  // below, which index them by name id without a check.
  int errId = m_names.intern("err");
  growNameTables();
  m_services.evaluator = this;
  for (const auto& proc : m_program.procedures) m_info[static_cast<std::size_t>(proc->nameId)].proc = proc.get();
  for (int id : m_program.globals) m_declared[static_cast<std::size_t>(id)] = 1;
  bindObject(errId, m_err);
}

// Objects still alive now (after an error) are freed without their
// Class_Terminate: there is no interpreter left to run it.
ScriptInterpreter::~ScriptInterpreter() {
  // The link is cut before the variables are cleared, so objects destroyed by the clearing already
  // find no interpreter.
  m_link->interpreter = nullptr;
  // The services may by now name another evaluator, which must be left in place.
  if (m_services.evaluator == this) m_services.evaluator = nullptr;
  m_with.clear();
  m_globals.clear();
}

void ScriptInterpreter::bindObject(int nameId, std::shared_ptr<ScriptObject> object) {
  ++m_namesChanged;
  auto id = static_cast<std::size_t>(nameId);
  if (id >= m_globals.size()) growNameTables();
  // An id beyond the name table still gets a slot, though without a built-in or constant lookup.
  if (id >= m_globals.size()) {
    m_globals.resize(id + 1);
    m_declared.resize(id + 1, 0);
    m_info.resize(id + 1);
  }
  m_globals[id].value = Variant::object(std::move(object));
  // A bound name is constant, so using it as a For or For Each variable raises IllegalAssignment.
  m_globals[id].isConst = true;
  m_declared[id] = 1;
}

// Names interned since the tables were sized (by Eval or Execute) get their
// slots and their built-in or constant meaning.
void ScriptInterpreter::growNameTables() {
  // The size of m_info marks what is already filled. Going from 40 names to 43 fills slots 40 to
  // 42 and leaves earlier procedures and values untouched.
  std::size_t from = m_info.size();
  if (m_names.size() <= from) return;
  m_globals.resize(m_names.size());
  m_declared.resize(m_names.size(), 0);
  m_info.resize(m_names.size());
  for (std::size_t id = from; id < m_names.size(); ++id) {
    const std::string& name = m_names.name(static_cast<int>(id));
    m_info[id].builtin = findBuiltin(name);
    m_info[id].constant = findConstant(name);
  }
}

void ScriptInterpreter::run() {
  if (m_services.clock) m_startMs = m_services.clock->monotonicMs();
  // A deadline of 0 stands for no time limit; a start at 2000 with a limit of 500 gives 2500.
  m_services.deadlineMs = (m_services.clock && m_limits.maxMilliseconds > 0) ? m_startMs + m_limits.maxMilliseconds : 0;
  runSteps(*compileSteps(m_program.body));
  // An error or abort thrown by the steps leaves run before this call.
  endOfRun();
}

// The count at which the statement limit stops the run.
std::uint64_t ScriptInterpreter::statementCeiling() const {
  // The limit itself is still allowed, so 100 stops at the 101st statement. The largest value is
  // kept as it is, since adding 1 would wrap it to 0.
  return m_limits.maxStatements == UINT64_MAX ? UINT64_MAX : m_limits.maxStatements + 1;
}

void ScriptInterpreter::statementCheckpoint(int line) {
  if (m_statements > m_limits.maxStatements) throw ScriptAbort{AbortReason::StatementLimit, line};
  // The clock is read only at multiples of 1024, which keeps its cost off ordinary statements.
  if ((m_statements & 1023) == 0) checkTime(line);
  // OR-ing with 1023 and adding 1 gives the next multiple of 1024. With a limit of 1500, the check
  // at 1024 picks the lower of 2048 and 1501, so the statement limit is not overshot.
  m_nextCheck = std::min((m_statements | 1023) + 1, statementCeiling());
}

void ScriptInterpreter::checkTime(int line) {
  if (!m_services.clock || m_limits.maxMilliseconds <= 0) return;
  // A run that has used exactly its limit may go on; it has to exceed it.
  if (m_services.clock->monotonicMs() - m_startMs > m_limits.maxMilliseconds)
    throw ScriptAbort{AbortReason::TimeLimit, line};
}

ScriptInterpreter::Flow ScriptInterpreter::execBlock(const Block& block) {
  for (const StmtPtr& stmt : block) {
    Flow flow;
    try {
      flow = execStatement(*stmt);
    } catch (ScriptError& e) {
      // The innermost block sets the line first, and outer blocks keep it, so the error names the
      // statement that failed.
      if (e.line == 0) e.line = stmt->line;
      if (!m_frame->resumeNext) throw;
      m_err->record(e);
      // The rest of the failed statement is dropped and the block goes on with the next one.
      continue;
    }
    if (flow != Flow::Normal) return flow;
  }
  return Flow::Normal;
}

ScriptInterpreter::Flow ScriptInterpreter::execStatement(const Stmt& stmt) {
  // Counting comes before the work, so a statement over the limit has no effect.
  countStatement(stmt.line);
  switch (stmt.kind) {
    case StmtKind::Assign: execAssign(static_cast<const AssignStmt&>(stmt)); return Flow::Normal;
    case StmtKind::Call: {
      const Expr& call = *static_cast<const CallStmt&>(stmt).call;
      if (call.kind == ExprKind::Member)
        evalMember(call, nullptr);
      else
        eval(call);
      return Flow::Normal;
    }
    case StmtKind::Dim: execDim(static_cast<const DimStmt&>(stmt)); return Flow::Normal;
    case StmtKind::ReDim: execReDim(static_cast<const ReDimStmt&>(stmt)); return Flow::Normal;
    case StmtKind::Const: execConst(static_cast<const ConstStmt&>(stmt)); return Flow::Normal;
    case StmtKind::If: return execIf(static_cast<const IfStmt&>(stmt));
    case StmtKind::For: return execFor(static_cast<const ForStmt&>(stmt));
    case StmtKind::ForEach: return execForEach(static_cast<const ForEachStmt&>(stmt));
    case StmtKind::Do: return execDo(static_cast<const DoStmt&>(stmt));
    case StmtKind::Select: return execSelect(static_cast<const SelectStmt&>(stmt));
    case StmtKind::Exit:
      switch (static_cast<const ExitStmt&>(stmt).what) {
        case ExitKind::For: return Flow::ExitFor;
        case ExitKind::Do: return Flow::ExitDo;
        case ExitKind::Sub: return Flow::ExitSub;
        case ExitKind::Function: return Flow::ExitFunction;
        // Exit Property shares ExitSub, so whatever ends a Sub body ends a property body too.
        case ExitKind::Property: return Flow::ExitSub;
      }
      return Flow::Normal;
    case StmtKind::OnError:
      m_frame->resumeNext = static_cast<const OnErrorStmt&>(stmt).resumeNext;
      // Both forms of On Error clear Err, not just the one that turns resuming on.
      m_err->clear();
      return Flow::Normal;
    case StmtKind::Randomize: {
      const auto& r = static_cast<const RandomizeStmt&>(stmt);
      if (r.seed) {
        Variant seed = evalValue(*r.seed);
        randomize(m_services, &seed);
      } else {
        randomize(m_services, nullptr);
      }
      return Flow::Normal;
    }
    case StmtKind::Erase: execErase(static_cast<const EraseStmt&>(stmt)); return Flow::Normal;
    case StmtKind::With: return execWith(static_cast<const WithStmt&>(stmt));
  }
  return Flow::Normal;
}

// Under On Error Resume Next an error in the header of an If, a loop or a
// Select Case goes on with the next statement, which is the first one inside
// the block: If 1/0 Then x = True sets x.
bool ScriptInterpreter::resumeInHeader(ScriptError& error, int line) {
  if (error.line == 0) error.line = line;
  // On false the caller must rethrow with a bare throw, which keeps the line just set because the
  // error was caught by reference.
  if (!m_frame->resumeNext) return false;
  m_err->record(error);
  return true;
}

bool ScriptInterpreter::headerCondition(const Expr& condition, int line) {
  try {
    return evalCondition(condition);
  } catch (ScriptError& e) {
    if (!resumeInHeader(e, line)) throw;
    return true;
  }
}

ScriptInterpreter::Flow ScriptInterpreter::execIf(const IfStmt& s) {
  // Conditions are evaluated in order up to the first true one; those of later branches are not
  // evaluated.
  for (const IfBranch& branch : s.branches)
    if (headerCondition(*branch.condition, branch.condition->line)) return execBlock(branch.body);
  return execBlock(s.elseBody);
}

// The body of a loop whose header failed under Resume Next runs once.
ScriptInterpreter::Flow ScriptInterpreter::bodyOnce(const Block& body) {
  Flow flow = execBlock(body);
  // The loop never started, so Exit For has nothing further to leave and ends here, while Exit Sub
  // and Exit Function travel on.
  return flow == Flow::ExitFor || flow == Flow::ExitDo ? Flow::Normal : flow;
}

// Evaluates the bounds and step once, so changing their variables in the body does not move the
// limit. False means the error was recorded and the caller should run the body once.
bool ScriptInterpreter::startFor(const ForStmt& s, ForState& state) {
  Variant from, to;
  try {
    from = evalValue(*s.from);
    to = evalValue(*s.to);
    state.step = s.step ? evalValue(*s.step) : Variant::integer(1);
    const Variant& step = state.step;
    // Null is tested before the numeric check so that it raises InvalidUseOfNull and not
    // TypeMismatch.
    if (from.isNull() || to.isNull() || step.isNull()) raise(err::InvalidUseOfNull);
    if (!isNumeric(from) || !isNumeric(to) || !isNumeric(step)) {
      // Dates may be bounds: a non-numeric operand is refused here only when neither bound is a
      // Date.
      if (from.type() != VarType::Date && to.type() != VarType::Date) raise(err::TypeMismatch);
    }
    state.counter = &slotFor(*s.variable);
    if (state.counter->isConst) raise(err::IllegalAssignment, s.variable->text);
  } catch (ScriptError& e) {
    if (!resumeInHeader(e, s.line)) throw;
    return false;
  }
  // The counter is written after every check above, so a failed header leaves the variable's old
  // value.
  state.counter->get() = std::move(from);
  state.limit = toDouble(to);
  // Step 0 counts as upward.
  state.up = toDouble(state.step) >= 0;
  // To 10 with the default step sets integral and an intLimit of 10; Step 0.5 clears it, leaving
  // the double limit as the bound.
  state.integral = isIntegerOrLong(to.type()) && isIntegerOrLong(state.step.type());
  state.intLimit = state.integral ? to.intValue() : 0;
  return true;
}

ScriptInterpreter::Flow ScriptInterpreter::execFor(const ForStmt& s) {
  ForState state;
  if (!startFor(s, state)) return bodyOnce(s.body);
  // Testing before the first pass makes For i = 5 To 1 run no pass, with i already set to 5.
  if (forDone(state)) return Flow::Normal;
  do {
    // Every pass counts, so that an empty loop with Step 0 still meets the limit.
    countStatement(s.line);
    Flow flow = execBlock(s.body);
    if (flow == Flow::ExitFor) break;
    if (flow != Flow::Normal) return flow;
  } while (!advanceFor(state));
  return Flow::Normal;
}

// The elements For Each walks: an array's in VBScript's order (the first
// index fastest: Dim a(1, 2) gives 00 10 01 11 02 12), or what a collection
// object lists. A snapshot, so a loop that changes the array or the
// collection walks the values it started with.
std::vector<Variant> ScriptInterpreter::collectionItems(const Variant& collection) {
  std::vector<Variant> out;
  if (collection.isObject()) {
    // A variable holding Nothing is an object without a reference, and gets its own error before
    // enumerate is called.
    if (!collection.objectRef()) raise(err::ObjectNotSet);
    if (!collection.objectRef()->enumerate(out)) raise(err::NotACollection);
    return out;
  }
  if (!collection.isArray()) raise(err::NotACollection);
  const ScriptArray& array = *collection.arrayRef();
  // With one dimension, storage order is already index order.
  if (array.upper.size() <= 1) return array.items;
  out.reserve(array.items.size());
  std::vector<std::int32_t> index(array.upper.size(), 0);
  for (std::size_t n = 0; n < array.items.size(); ++n) {
    out.push_back(array.items[array.offsetOf(index)]);
    // Works like an odometer: with bounds (1, 2), 00 steps to 10; the next step takes the first
    // index to 2, past its bound, so it returns to 0 and the second becomes 1, giving 01.
    for (std::size_t d = 0; d < index.size(); ++d) {
      if (++index[d] <= array.upper[d]) break;
      index[d] = 0;
    }
  }
  return out;
}

ScriptInterpreter::Flow ScriptInterpreter::execWith(const WithStmt& s) {
  // If this evaluation fails nothing has been pushed, and the error reaches the enclosing block,
  // so Resume Next skips the whole With body, unlike a failed If or loop header.
  m_with.push_back(eval(*s.object));
  // The destructor pops on a normal end, an Exit and an exception alike; a leftover entry would
  // stay on top of the stack for the enclosing With.
  struct Pop {
    std::vector<Variant>& with;
    ~Pop() { with.pop_back(); }
  } pop{m_with};
  return execBlock(s.body);
}

ScriptInterpreter::Flow ScriptInterpreter::execForEach(const ForEachStmt& s) {
  std::vector<Variant> items;
  Slot* header = nullptr;
  try {
    Variant collection = eval(*s.collection);
    items = collectionItems(collection);
    header = &slotFor(*s.variable);
    if (header->isConst) raise(err::IllegalAssignment, s.variable->text);
  } catch (ScriptError& e) {
    if (!resumeInHeader(e, s.line)) throw;
    return bodyOnce(s.body);
  }
  Slot& slot = *header;
  for (const Variant& item : items) {
    // The variable receives a copy, so assigning to it in the body does not alter the snapshot. An
    // empty collection leaves it unchanged.
    slot.get() = item;
    Flow flow = execBlock(s.body);
    if (flow == Flow::ExitFor) break;
    if (flow != Flow::Normal) return flow;
  }
  return Flow::Normal;
}

ScriptInterpreter::Flow ScriptInterpreter::execDo(const DoStmt& s) {
  for (;;) {
    // A pre-test that fails under Resume Next enters the body, as VBScript does.
    if (s.test == LoopTest::PreWhile && !headerCondition(*s.condition, s.line)) break;
    if (s.test == LoopTest::PreUntil && isPreUntilDone(*s.condition, s.line)) break;
    Flow flow = execBlock(s.body);
    if (flow == Flow::ExitDo) break;
    if (flow != Flow::Normal) return flow;
    // An empty endless loop still counts, so the statement limit can stop it.
    countStatement(s.line);
    // Post-tests have no header handling: an error here leaves the loop, and under Resume Next the
    // script continues after it.
    if (s.test == LoopTest::PostWhile && !evalCondition(*s.condition)) break;
    if (s.test == LoopTest::PostUntil && evalCondition(*s.condition)) break;
  }
  return Flow::Normal;
}

// The counterpart of headerCondition for Until: a recorded error gives false, because here false
// is the answer that enters the body.
bool ScriptInterpreter::isPreUntilDone(const Expr& condition, int line) {
  try {
    return evalCondition(condition);
  } catch (ScriptError& e) {
    if (!resumeInHeader(e, line)) throw;
    return false;
  }
}

ScriptInterpreter::Flow ScriptInterpreter::execSelect(const SelectStmt& s) {
  Variant subject;
  try {
    subject = evalValue(*s.subject);
  } catch (ScriptError& e) {
    if (!resumeInHeader(e, s.line)) throw;
    // The next statement is the first one under the first Case.
    if (!s.cases.empty()) return execBlock(s.cases.front().body);
    return s.hasElse ? execBlock(s.elseBody) : Flow::Normal;
  }
  // The first matching clause runs alone. An error in a Case expression is not handled here, so
  // under Resume Next it skips the whole Select.
  for (const CaseClause& clause : s.cases)
    if (caseMatches(subject, clause)) return execBlock(clause.body);
  return s.hasElse ? execBlock(s.elseBody) : Flow::Normal;
}

// Tests are evaluated one at a time, left to right, so in Case 1, f(x) the function is not called
// when the subject is 1.
bool ScriptInterpreter::caseMatches(const Variant& subject, const CaseClause& clause) {
  for (const CaseTest& test : clause.tests) {
    Variant low = evalValue(*test.low);
    bool lowHard = test.low->kind == ExprKind::Literal;
    switch (test.kind) {
      case CaseTestKind::Value: {
        // An empty result means the comparison gave no ordering, and counts as no match.
        auto c = compareValues(subject, low, false, lowHard);
        if (c && *c == 0) return true;
        break;
      }
      case CaseTestKind::Range: {
        Variant high = evalValue(*test.high);
        auto a = compareValues(subject, low, false, lowHard);
        auto b = compareValues(subject, high, false, test.high->kind == ExprKind::Literal);
        // Both ends are included: Case 1 To 5 takes 1 and 5, while Case 5 To 1 matches no number.
        if (a && b && *a >= 0 && *b <= 0) return true;
        break;
      }
      case CaseTestKind::Is:
        if (isTrue(comparison(test.op, subject, low, false, lowHard))) return true;
        break;
    }
  }
  return false;
}

}  // namespace velko::script
