// Binary operators. The operands of the common case, a literal or a plain
// variable, are read where they are instead of being copied first.
#include <cstdint>

#include "automation/script/script_error.h"
#include "automation/script/script_interpreter.h"
#include "automation/script/variant_ops.h"

namespace velko::script {

namespace {

// Past this length a string copy takes long enough to look at the clock.
constexpr std::size_t kLongString = 1u << 20;

}  // namespace

// Both operands, left first. The left one is copied before the right one is
// evaluated when the right one could change it (f(x) may assign x).
void ScriptInterpreter::evalOperands(const Expr& e, Operands& out) {
  out.left = peekValue(*e.left);
  if (!out.left) {
    // i Mod 3 = 0: an operand that is itself simple integer arithmetic is
    // worked out in place.
    if (!isSimpleArithmetic(*e.left) || !integerInPlace(*e.left, out.leftValue)) out.leftValue = evalValue(*e.left);
    out.left = &out.leftValue;
  }
  out.right = peekValue(*e.right);
  if (!out.right && isSimpleArithmetic(*e.right) && integerInPlace(*e.right, out.rightValue)) {
    out.right = &out.rightValue;
    return;
  }
  if (!out.right) {
    if (out.left != &out.leftValue) {
      out.leftValue = *out.left;
      out.left = &out.leftValue;
    }
    out.rightValue = evalValue(*e.right);
    out.right = &out.rightValue;
  }
}

// i + 1 and n - 1 of two Integers or Longs read in place, the usual loop
// arithmetic, before the general operators and their copies: Integer while
// both are and it fits, Long while it fits, the general rules beyond.
Variant ScriptInterpreter::evalSum(const Expr& e) {
  const ExprKind l = e.left->kind, r = e.right->kind;
  if ((l == ExprKind::Name || l == ExprKind::Literal) && (r == ExprKind::Name || r == ExprKind::Literal)) {
    Variant sum;
    if (integerInPlace(e, sum)) return sum;
  }
  return evalOperator(e);
}

// a op b of two names or literals (isSimpleArithmetic) written straight into
// out (which may be one of them), when both hold Integers or Longs and it
// fits; false, with out untouched, for anything else.
bool ScriptInterpreter::integerInPlace(const Expr& e, Variant& out) { return integerInPlaceInline(e, out); }

namespace {

bool isComparison(BinaryOp op) {
  return op == BinaryOp::Eq || op == BinaryOp::Ne || op == BinaryOp::Lt || op == BinaryOp::Gt ||
         op == BinaryOp::Le || op == BinaryOp::Ge;
}

// a op b of two Integers or Longs.
[[gnu::always_inline]] inline bool compareIntegers(BinaryOp op, std::int32_t a, std::int32_t b) {
  switch (op) {
    case BinaryOp::Eq: return a == b;
    case BinaryOp::Ne: return a != b;
    case BinaryOp::Lt: return a < b;
    case BinaryOp::Gt: return a > b;
    case BinaryOp::Le: return a <= b;
    default: return a >= b;
  }
}

}  // namespace

// The truth of an If, ElseIf or loop condition. A comparison of two Integers
// or Longs, the usual one, gives its answer without a Boolean value made
// first; everything else is evaluated and tested (Null is false).
bool ScriptInterpreter::evalCondition(const Expr& e) {
  if (e.kind == ExprKind::Binary && isComparison(e.op)) {
    Operands v;
    evalOperands(e, v);
    if (isIntegerOrLong(v.left->type()) && isIntegerOrLong(v.right->type()))
      return compareIntegers(e.op, v.left->intValue(), v.right->intValue());
    return isTrue(comparison(e.op, *v.left, *v.right, e.left->kind == ExprKind::Literal,
                             e.right->kind == ExprKind::Literal));
  }
  return isTrue(evalValue(e));
}

Variant ScriptInterpreter::evalOperator(const Expr& e) {
  switch (e.op) {
    case BinaryOp::Is: {
      Variant a = eval(*e.left), b = eval(*e.right);
      if (!a.isObject() || !b.isObject()) raise(err::ObjectRequired);
      return Variant::boolean(a.objectRef() == b.objectRef());
    }
    case BinaryOp::Concat: {
      // The left operand is a copy: its buffer becomes the result, so
      // chains of & stay linear.
      Variant a = evalValue(*e.left);
      Variant rightValue;
      const Variant* b = peekValue(*e.right);
      if (!b) {
        rightValue = evalValue(*e.right);
        b = &rightValue;
      }
      if (a.isString() && !b->isNull()) {
        appendText(a.mutableText(), *b);
        if (a.text().size() > kLongString) checkDeadline(m_services);
        return a;
      }
      return concatenate(a, *b);
    }
    case BinaryOp::Eq:
    case BinaryOp::Ne:
    case BinaryOp::Lt:
    case BinaryOp::Gt:
    case BinaryOp::Le:
    case BinaryOp::Ge: {
      Operands v;
      evalOperands(e, v);
      if (isIntegerOrLong(v.left->type()) && isIntegerOrLong(v.right->type()))
        return Variant::boolean(compareIntegers(e.op, v.left->intValue(), v.right->intValue()));
      return comparison(e.op, *v.left, *v.right, e.left->kind == ExprKind::Literal,
                        e.right->kind == ExprKind::Literal);
    }
    case BinaryOp::And:
    case BinaryOp::Or:
    case BinaryOp::Xor:
    case BinaryOp::Eqv:
    case BinaryOp::Imp: {
      Operands v;
      evalOperands(e, v);
      return logical(e.op, *v.left, *v.right);
    }
    default: {
      Operands v;
      evalOperands(e, v);
      Variant result;
      if (integerArithmetic(e.op, *v.left, *v.right, result)) return result;
      return arithmetic(e.op, *v.left, *v.right);
    }
  }
}

}  // namespace velko::script
