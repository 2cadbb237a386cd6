#pragma once
// A body of statements (a procedure's, or the script's own) laid out as one
// list of steps with jumps. The interpreter runs its Ifs, For and Do loops
// without walking into a block for each pass, and enters a procedure called
// by a statement (F a, b; Call F(a); x = F(a)) without a call of its own:
// the callee's steps run in the same loop, and its end comes back to the
// statement that called it. Every other statement is one step the tree runs.
// A procedure's body is laid out at its first call, after its frame is (its
// fixed places are known by then).

#include <cstdint>
#include <memory>
#include <vector>

#include "automation/script/syntax_tree.h"

namespace velko::script {

enum class StepOp : std::uint8_t {
  Statement,   // stmt, run by the tree; its Exit For/Do goes to exitFor/exitDo
  Assign,      // an AssignStmt
  Arithmetic,  // n = a op b (isArithmetic) of a procedure's fixed places and literals
  CallAssign,  // x = F(...): expr is the call; F may be entered
  CallStmt,    // F ..., Call F(...): expr is the call or the bare name
  Test,        // an If or ElseIf condition (expr): false goes to next
  Jump,        // to next
  ExitTo,      // Exit For or Exit Do: counts, then goes to next
  Return,      // Exit Sub, Exit Function, Exit Property, or an Exit with no loop
  ForStart,    // stmt: the header; done goes to exit
  ForNext,     // the step and the test: another pass goes to next
  DoStart,     // stmt: the Do's own count
  DoPre,       // a Do While/Until's test before each pass: done goes to exit
  DoEnd,       // the count of a pass and a Loop While/Until's test; next is the top
  End,         // the end of the body
};

struct Step {
  StepOp op = StepOp::Statement;
  bool counts = false;       // Test: the If's own count (its first condition)
  std::uint32_t loop = 0;    // ForStart, ForNext: the loop's place among the body's For loops
  // Arithmetic: the fixed places (index plus one) of the target and of the
  // operands; 0 for an operand that is a literal.
  std::uint8_t target = 0, left = 0, right = 0;
  int line = 0;
  const Stmt* stmt = nullptr;
  const Expr* expr = nullptr;
  // Where the run goes on; null where the step has no such place.
  const Step* next = nullptr;
  const Step* exit = nullptr;
  const Step* exitFor = nullptr;  // Statement: where an Exit For it gives goes (null: out of the body)
  const Step* exitDo = nullptr;
  const Step* resume = nullptr;   // where On Error Resume Next goes on after an error in this step
  // CallAssign, CallStmt: the procedure the call named (or null: not a
  // procedure call), found in calleeFrame while the interpreter's names were
  // as calleeFor counts them. Names only change by a count (a frame gains a
  // variable only that way too), so while both hold, so does the answer.
  const std::vector<ExprPtr>* arguments = nullptr;
  const AssignStmt* assign = nullptr;  // CallAssign: the statement
  mutable const Procedure* callee = nullptr;
  mutable std::uint64_t calleeFor = 0;
  mutable const void* calleeFrame = nullptr;
};

struct StepCode {
  std::vector<Step> steps;
  std::uint32_t loops = 0;  // the For loops: each call keeps the state of each
};

std::shared_ptr<const StepCode> compileSteps(const Block& body);

}  // namespace velko::script
