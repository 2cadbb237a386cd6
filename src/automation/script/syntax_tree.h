#pragma once
// The syntax tree the parser builds and the interpreter walks. Names are
// interned to ids of the engine's NameTable, so a lookup is an index, not a
// string compare.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "automation/script/name_table.h"
#include "automation/script/variant.h"
#include "automation/script/variant_ops.h"

namespace velko::script {


enum class ExprKind {
  Literal,   // value
  Name,      // nameId, text
  Member,    // left.text
  Call,      // left(args): a call or an array index
  Unary,     // op left (Neg, Not)
  Binary,    // left op right
  Paren,     // (left): forces a by-value argument
  Missing,   // an omitted argument: Foo 1, , 3
  Nothing,
  New,       // New text (nameId: the class)
  Me,
  WithObject,  // the object of the innermost With: the left of ".member"
};

enum class UnaryOp { Neg, Not };

struct Expr;
struct Procedure;
struct StepCode;
struct VariableSlot;
using ExprPtr = std::unique_ptr<Expr>;

struct Expr {
  ExprKind kind = ExprKind::Literal;
  BinaryOp op = BinaryOp::Add;
  UnaryOp unary = UnaryOp::Neg;
  int nameId = -1;
  std::string text;   // a name as written; lower case for members
  Variant value;
  ExprPtr left, right;
  std::vector<ExprPtr> args;
  int line = 0;
  // Where a Name was last found in the frame of a call: which procedure's
  // frame and at what index. Checked at each use (the frame must be of that
  // procedure and hold this name there), so a stale entry costs one search.
  mutable const Procedure* slotProc = nullptr;
  mutable std::uint32_t slotIndex = 0;
  // A name of a procedure's body that is one of the variables every call of
  // it starts with (a parameter, the function's result, a Dim), among the
  // frame's first slots: its index plus one, set when the procedure is laid
  // out. Such a variable is always there, at that place.
  mutable std::uint8_t fixedSlot = 0;
  // A name of a procedure's body that is none of those variables: while a
  // frame of it holds only them, the name is not a local and the search
  // goes straight outside (a global, a field of Me).
  mutable bool outsideLayout = false;
  // The script-level variable a Name found outside any procedure: such a
  // variable stays where it is for the whole run.
  mutable VariableSlot* globalSlot = nullptr;
};

// a op b with op one of + - * Mod \ and both sides a name or a literal: the
// arithmetic that may be done on Integers and Longs where they are.
inline bool isSimpleArithmetic(const Expr& e) {
  if (e.kind != ExprKind::Binary) return false;
  if (e.op != BinaryOp::Add && e.op != BinaryOp::Sub && e.op != BinaryOp::Mul && e.op != BinaryOp::Mod &&
      e.op != BinaryOp::IntDiv)
    return false;
  auto simple = [](const Expr& x) { return x.kind == ExprKind::Name || x.kind == ExprKind::Literal; };
  return simple(*e.left) && simple(*e.right);
}

enum class StmtKind {
  Assign, Call, Dim, ReDim, Const, If, For, ForEach, Do, Select, Exit, OnError, Randomize, Erase, With,
};

struct Stmt;
using StmtPtr = std::unique_ptr<Stmt>;
using Block = std::vector<StmtPtr>;

struct Stmt {
  explicit Stmt(StmtKind k) : kind(k) {}
  virtual ~Stmt() = default;
  StmtKind kind;
  int line = 0;
};

struct AssignStmt : Stmt {
  AssignStmt() : Stmt(StmtKind::Assign) {}
  ExprPtr target, value;
  bool isSet = false;
  bool isAppend = false;  // s = s & x: the text may grow where it is
  bool isArithmetic = false;  // n = a op b, isSimpleArithmetic
};

struct CallStmt : Stmt {
  CallStmt() : Stmt(StmtKind::Call) {}
  ExprPtr call;  // a Call, Name or Member expression
};

struct DimItem {
  int nameId = -1;
  std::string text;
  bool isArray = false;          // written with parentheses
  std::vector<ExprPtr> bounds;   // empty with parentheses: a dynamic array
};

struct DimStmt : Stmt {
  DimStmt() : Stmt(StmtKind::Dim) {}
  std::vector<DimItem> items;
};

struct ReDimStmt : Stmt {
  ReDimStmt() : Stmt(StmtKind::ReDim) {}
  bool preserve = false;
  std::vector<DimItem> items;
};

struct ConstItem {
  int nameId = -1;
  std::string text;
  ExprPtr value;
};

struct ConstStmt : Stmt {
  ConstStmt() : Stmt(StmtKind::Const) {}
  std::vector<ConstItem> items;
};

struct IfBranch {
  ExprPtr condition;
  Block body;
};

struct IfStmt : Stmt {
  IfStmt() : Stmt(StmtKind::If) {}
  std::vector<IfBranch> branches;
  Block elseBody;
};

struct ForStmt : Stmt {
  ForStmt() : Stmt(StmtKind::For) {}
  ExprPtr variable;  // a Name
  ExprPtr from, to, step;
  Block body;
};

struct ForEachStmt : Stmt {
  ForEachStmt() : Stmt(StmtKind::ForEach) {}
  ExprPtr variable;
  ExprPtr collection;
  Block body;
};

enum class LoopTest { None, PreWhile, PreUntil, PostWhile, PostUntil };

struct DoStmt : Stmt {
  DoStmt() : Stmt(StmtKind::Do) {}
  LoopTest test = LoopTest::None;
  ExprPtr condition;
  Block body;
};

enum class CaseTestKind { Value, Range, Is };

struct CaseTest {
  CaseTestKind kind = CaseTestKind::Value;
  BinaryOp op = BinaryOp::Eq;  // for Is
  ExprPtr low, high;
};

struct CaseClause {
  std::vector<CaseTest> tests;
  Block body;
};

struct SelectStmt : Stmt {
  SelectStmt() : Stmt(StmtKind::Select) {}
  ExprPtr subject;
  std::vector<CaseClause> cases;
  bool hasElse = false;
  Block elseBody;
};

enum class ExitKind { For, Do, Sub, Function, Property };

struct ExitStmt : Stmt {
  ExitStmt() : Stmt(StmtKind::Exit) {}
  ExitKind what = ExitKind::Sub;
};

struct OnErrorStmt : Stmt {
  OnErrorStmt() : Stmt(StmtKind::OnError) {}
  bool resumeNext = false;
};

struct RandomizeStmt : Stmt {
  RandomizeStmt() : Stmt(StmtKind::Randomize) {}
  ExprPtr seed;  // may be null
};

struct EraseStmt : Stmt {
  EraseStmt() : Stmt(StmtKind::Erase) {}
  int nameId = -1;
  std::string text;
};

struct WithStmt : Stmt {
  WithStmt() : Stmt(StmtKind::With) {}
  ExprPtr object;
  Block body;
};

struct Param {
  int nameId = -1;
  bool byRef = true;
};

enum class ProcKind { Sub, Function, PropertyGet, PropertyLet, PropertySet };

struct Procedure {
  std::string name;
  int nameId = -1;
  bool isFunction = false;  // it has a result: Function and Property Get
  ProcKind kind = ProcKind::Sub;
  std::vector<Param> params;
  Block body;
  std::vector<int> locals;  // every name Dim'd, ReDim'd or Const'd in the body
  int line = 0;
  // The names a call's frame starts with, worked out at the first call: the
  // parameters in order, the function's own name (its result), the locals.
  mutable std::vector<int> frameIds;
  mutable int resultIndex = -1;         // where the result is, for a function
  mutable bool resultIsOwnSlot = false;  // false when a parameter has the function's name
  mutable bool frameReady = false;
  // The body laid out as steps, at the first call.
  mutable std::shared_ptr<const StepCode> steps;
};

// A field or a method of a class, under one name: a property may have its
// Get, Let and Set.
struct ClassMember {
  int nameId = -1;
  std::string name;
  bool isPublic = true;
  int field = -1;  // index of the field, or -1 for a method
  const Procedure* get = nullptr;  // Sub, Function or Property Get
  const Procedure* let = nullptr;
  const Procedure* set = nullptr;
};

struct ClassField {
  int nameId = -1;
  std::vector<ExprPtr> bounds;  // Dim a(3) in a class
  bool isArray = false;
};

struct ClassDecl {
  std::string name;
  int nameId = -1;
  int line = 0;
  std::vector<ClassField> fields;
  std::vector<std::unique_ptr<Procedure>> methods;
  std::vector<ClassMember> members;
  std::unordered_map<int, std::size_t> memberByName;          // name id -> members index
  std::unordered_map<std::string, std::size_t> memberByLower;  // lower-case name -> members index
  int defaultMember = -1;
  const Procedure* initialize = nullptr;
  const Procedure* terminate = nullptr;

  const ClassMember* findMember(int id) const {
    auto it = memberByName.find(id);
    return it == memberByName.end() ? nullptr : &members[it->second];
  }
};

struct Program {
  Block body;
  std::vector<std::unique_ptr<ClassDecl>> classes;
  std::vector<std::unique_ptr<Procedure>> procedures;
  std::vector<int> globals;  // names declared at script level, anywhere in it
  bool optionExplicit = false;
  std::vector<std::string> lines;  // the source lines, for error reports
  ExprPtr expression;              // the code given to Eval
};

}  // namespace velko::script
