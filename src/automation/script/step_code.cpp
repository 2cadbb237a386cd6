#include "automation/script/step_code.h"

namespace velko::script {

namespace {

// A call a statement makes of a name: F(a, b) or F alone.
bool isNamedCall(const Expr& e) {
  return e.kind == ExprKind::Name || (e.kind == ExprKind::Call && e.left->kind == ExprKind::Name);
}

class StepCompiler {
 public:
  std::shared_ptr<StepCode> compile(const Block& body) {
    m_code = std::make_shared<StepCode>();
    block(body);
    int end = emit(StepOp::End, 0);
    links(end).resume = end;
    // The steps stay where they are from here on: the links become pointers.
    std::vector<Step>& all = steps();
    auto at = [&all](int index) { return index < 0 ? nullptr : all.data() + index; };
    for (std::size_t i = 0; i < all.size(); ++i) {
      const Links& l = m_links[i];
      all[i].next = at(l.next);
      all[i].exit = at(l.exit);
      all[i].exitFor = at(l.exitFor);
      all[i].exitDo = at(l.exitDo);
      all[i].resume = at(l.resume);
    }
    return m_code;
  }

 private:
  // The steps that wait for the end of the innermost open For or Do: a
  // step's index and whether its exitFor/exitDo (true) or its next is meant.
  struct Patch {
    int step;
    bool ofStatement;
  };

  // A step's places to go on at, as indexes while the steps are still added.
  struct Links {
    int next = -1, exit = -1, exitFor = -1, exitDo = -1, resume = -1;
  };

  std::vector<Step>& steps() { return m_code->steps; }
  Links& links(int step) { return m_links[static_cast<std::size_t>(step)]; }
  int here() const { return static_cast<int>(m_code->steps.size()); }

  int emit(StepOp op, int line, const Stmt* stmt = nullptr, const Expr* expr = nullptr) {
    Step step;
    step.op = op;
    step.line = line;
    step.stmt = stmt;
    step.expr = expr;
    steps().push_back(step);
    m_links.emplace_back();
    m_links.back().resume = here();
    return here() - 1;
  }

  void block(const Block& body) {
    for (const StmtPtr& stmt : body) statement(*stmt);
  }

  void statement(const Stmt& stmt) {
    switch (stmt.kind) {
      case StmtKind::Assign: {
        const auto& s = static_cast<const AssignStmt&>(stmt);
        if (s.value->kind == ExprKind::Call && s.value->left->kind == ExprKind::Name)
          call(StepOp::CallAssign, stmt, *s.value, &s);
        else if (!arithmetic(s))
          emit(StepOp::Assign, stmt.line, &stmt);
        return;
      }
      case StmtKind::Call: {
        const Expr& call = *static_cast<const CallStmt&>(stmt).call;
        if (isNamedCall(call))
          this->call(StepOp::CallStmt, stmt, call, nullptr);
        else
          other(stmt);
        return;
      }
      case StmtKind::If: ifStatement(static_cast<const IfStmt&>(stmt)); return;
      case StmtKind::For: forStatement(static_cast<const ForStmt&>(stmt)); return;
      case StmtKind::Do: doStatement(static_cast<const DoStmt&>(stmt)); return;
      case StmtKind::Exit: exitStatement(static_cast<const ExitStmt&>(stmt)); return;
      default: other(stmt); return;
    }
  }

  void call(StepOp op, const Stmt& stmt, const Expr& call, const AssignStmt* assign) {
    static const std::vector<ExprPtr> kNoArguments;
    Step& step = steps()[static_cast<std::size_t>(emit(op, stmt.line, &stmt, &call))];
    step.arguments = call.kind == ExprKind::Call ? &call.args : &kNoArguments;
    step.assign = assign;
  }

  // n = a op b where n, a and b are each a fixed place of the procedure or
  // (a and b) a literal: the places are known now.
  bool arithmetic(const AssignStmt& s) {
    if (!s.isArithmetic || !s.target->fixedSlot) return false;
    const Expr& value = *s.value;
    auto place = [](const Expr& e) -> int { return e.kind == ExprKind::Literal ? 0 : e.fixedSlot ? e.fixedSlot : -1; };
    int left = place(*value.left), right = place(*value.right);
    if (left < 0 || right < 0) return false;
    Step& step = steps()[static_cast<std::size_t>(emit(StepOp::Arithmetic, s.line, &s, &value))];
    step.target = s.target->fixedSlot;
    step.left = static_cast<std::uint8_t>(left);
    step.right = static_cast<std::uint8_t>(right);
    return true;
  }

  // A statement the tree runs: an Exit For or Exit Do inside it leaves the
  // innermost loop of these steps.
  void other(const Stmt& stmt) {
    int at = emit(StepOp::Statement, stmt.line, &stmt);
    if (!m_forExits.empty()) m_forExits.back().push_back({at, true});
    if (!m_doExits.empty()) m_doExits.back().push_back({at, true});
  }

  void ifStatement(const IfStmt& s) {
    std::vector<int> toEnd, tests;
    for (std::size_t i = 0; i < s.branches.size(); ++i) {
      const IfBranch& branch = s.branches[i];
      int test = emit(StepOp::Test, s.line, &s, branch.condition.get());
      steps()[static_cast<std::size_t>(test)].counts = i == 0;
      block(branch.body);
      if (i + 1 < s.branches.size() || !s.elseBody.empty()) toEnd.push_back(emit(StepOp::Jump, s.line));
      links(test).next = here();
      tests.push_back(test);
    }
    block(s.elseBody);
    // A condition's error that nothing resumes into the branch goes on after the If.
    for (int jump : toEnd) links(jump).next = here();
    for (int test : tests) links(test).resume = here();
  }

  void forStatement(const ForStmt& s) {
    int start = emit(StepOp::ForStart, s.line, &s);
    std::uint32_t loop = m_code->loops++;
    steps()[static_cast<std::size_t>(start)].loop = loop;
    m_forExits.emplace_back();
    block(s.body);
    int next = emit(StepOp::ForNext, s.line, &s);
    steps()[static_cast<std::size_t>(next)].loop = loop;
    links(next).next = start + 1;
    closeLoop(m_forExits, true, {start, next});
  }

  void doStatement(const DoStmt& s) {
    emit(StepOp::DoStart, s.line, &s);
    int top = here();
    std::vector<int> exits;
    if (s.test == LoopTest::PreWhile || s.test == LoopTest::PreUntil)
      exits.push_back(emit(StepOp::DoPre, s.line, &s, s.condition.get()));
    m_doExits.emplace_back();
    block(s.body);
    int end = emit(StepOp::DoEnd, s.line, &s, s.condition.get());
    links(end).next = top;
    exits.push_back(end);
    closeLoop(m_doExits, false, exits);
  }

  // The loop's own steps and every Exit inside it leave to the step after it;
  // an error in its header, its step or its test goes on there too.
  void closeLoop(std::vector<std::vector<Patch>>& open, bool isFor, const std::vector<int>& own) {
    int after = here();
    for (int at : own) {
      links(at).exit = after;
      links(at).resume = after;
    }
    for (const Patch& patch : open.back()) {
      Links& l = links(patch.step);
      if (!patch.ofStatement)
        l.next = after;
      else if (isFor)
        l.exitFor = after;
      else
        l.exitDo = after;
    }
    open.pop_back();
  }

  void exitStatement(const ExitStmt& s) {
    std::vector<std::vector<Patch>>* open = nullptr;
    if (s.what == ExitKind::For) open = &m_forExits;
    if (s.what == ExitKind::Do) open = &m_doExits;
    // Exit Sub, Function and Property, and an Exit For or Do with no loop of
    // these steps around it, leave the body.
    if (!open || open->empty()) {
      emit(StepOp::Return, s.line, &s);
      return;
    }
    open->back().push_back({emit(StepOp::ExitTo, s.line, &s), false});
  }

  std::shared_ptr<StepCode> m_code;
  std::vector<Links> m_links;  // one a step
  std::vector<std::vector<Patch>> m_forExits, m_doExits;
};

}  // namespace

std::shared_ptr<const StepCode> compileSteps(const Block& body) { return StepCompiler().compile(body); }

}  // namespace velko::script
