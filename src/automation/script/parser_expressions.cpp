// Expressions, in VBScript's order of precedence from the loosest (Imp) to
// the tightest (^, then member access and calls).
#include "automation/script/script_error.h"
#include "automation/script/script_parser.h"

namespace velko::script {

ExprPtr ScriptParser::makeBinary(BinaryOp op, ExprPtr left, ExprPtr right, int line) {
  auto e = std::make_unique<Expr>();
  e->kind = ExprKind::Binary;
  e->op = op;
  e->line = line;
  e->left = std::move(left);
  e->right = std::move(right);
  return e;
}

ExprPtr ScriptParser::parseExpression() {
  Nesting nesting(*this);
  return parseImp();
}

// Each level reads its operands through sub, the next tighter level, and folds them to the left: a
// Or b Or c becomes (a Or b) Or c. Which function is passed as sub is what sets the precedence.
#define VELKO_LEFT_ASSOC(fn, sub, keyword, op)                             \
  ExprPtr ScriptParser::fn() {                                             \
    ExprPtr left = sub();                                                  \
    while (isKeyword(keyword)) {                                           \
      int line = next().line;                                              \
      left = makeBinary(op, std::move(left), sub(), line);                 \
    }                                                                      \
    return left;                                                           \
  }

// The first five lead from Imp down to Not. parseMod stands apart: it is called from
// parseAdditive, so Mod binds tighter than + and comparisons.
VELKO_LEFT_ASSOC(parseImp, parseEqv, Keyword::Imp, BinaryOp::Imp)
VELKO_LEFT_ASSOC(parseEqv, parseXor, Keyword::Eqv, BinaryOp::Eqv)
VELKO_LEFT_ASSOC(parseXor, parseOr, Keyword::Xor, BinaryOp::Xor)
VELKO_LEFT_ASSOC(parseOr, parseAnd, Keyword::Or, BinaryOp::Or)
VELKO_LEFT_ASSOC(parseAnd, parseNot, Keyword::And, BinaryOp::And)
VELKO_LEFT_ASSOC(parseMod, parseIntDiv, Keyword::Mod, BinaryOp::Mod)
#undef VELKO_LEFT_ASSOC

ExprPtr ScriptParser::parseNot() {
  // The operand is another Not or a whole comparison, so Not a = b means Not (a = b), and Not Not
  // a is accepted.
  if (isKeyword(Keyword::Not)) {
    Nesting nesting(*this);
    auto e = std::make_unique<Expr>();
    e->kind = ExprKind::Unary;
    e->unary = UnaryOp::Not;
    e->line = next().line;
    e->left = parseNot();
    return e;
  }
  return parseComparison();
}

ExprPtr ScriptParser::parseComparison() {
  // The order of the entries does not matter, because isPunct compares the whole token: "<" does
  // not match a "<=" token.
  static const std::pair<const char*, BinaryOp> kOps[] = {{"=", BinaryOp::Eq},  {"<>", BinaryOp::Ne},
                                                         {"<=", BinaryOp::Le}, {">=", BinaryOp::Ge},
                                                         {"<", BinaryOp::Lt},  {">", BinaryOp::Gt}};
  ExprPtr left = parseConcat();
  for (;;) {
    // Taken before the operator is consumed, as peek then moves on to the right operand. Chains
    // fold to the left, so a = b = c compares the result of a = b with c.
    int line = peek().line;
    if (acceptKeyword(Keyword::Is)) {
      left = makeBinary(BinaryOp::Is, std::move(left), parseConcat(), line);
      continue;
    }
    bool matched = false;
    for (const auto& [text, op] : kOps) {
      if (acceptPunct(text)) {
        left = makeBinary(op, std::move(left), parseConcat(), line);
        matched = true;
        break;
      }
    }
    if (!matched) return left;
  }
}

ExprPtr ScriptParser::parseConcat() {
  ExprPtr left = parseAdditive();
  // Since & is looser than +, "a" & 1 + 2 joins "a" with 3 and gives "a3".
  while (isPunct("&")) {
    int line = next().line;
    left = makeBinary(BinaryOp::Concat, std::move(left), parseAdditive(), line);
  }
  return left;
}

ExprPtr ScriptParser::parseAdditive() {
  // Operands come from the Mod level, so 10 - 7 Mod 4 is 10 - 3 = 7.
  ExprPtr left = parseMod();
  while (isPunct("+") || isPunct("-")) {
    // The reference stays good while the right operand is parsed, because it points into the token
    // list, which parsing does not change.
    const Token& t = next();
    BinaryOp op = t.text == "+" ? BinaryOp::Add : BinaryOp::Sub;
    left = makeBinary(op, std::move(left), parseMod(), t.line);
  }
  return left;
}

ExprPtr ScriptParser::parseIntDiv() {
  ExprPtr left = parseMultiplicative();
  while (isPunct("\\")) {
    int line = next().line;
    left = makeBinary(BinaryOp::IntDiv, std::move(left), parseMultiplicative(), line);
  }
  return left;
}

ExprPtr ScriptParser::parseMultiplicative() {
  // * and / share one level and go from left to right, so 12 / 3 * 2 is 8.
  ExprPtr left = parseUnary();
  while (isPunct("*") || isPunct("/")) {
    const Token& t = next();
    BinaryOp op = t.text == "*" ? BinaryOp::Mul : BinaryOp::Div;
    left = makeBinary(op, std::move(left), parseUnary(), t.line);
  }
  return left;
}

// A sign binds tighter than ^ in VBScript: -3 ^ 2 is 9, 2 ^ -1 is 0.5.
ExprPtr ScriptParser::parseUnary() { return parsePower(); }

ExprPtr ScriptParser::parsePower() {
  ExprPtr left = parsePowerOperand();
  // Powers also group to the left: 2 ^ 3 ^ 2 is 8 ^ 2 = 64, not 2 ^ 9.
  while (isPunct("^")) {
    int line = next().line;
    left = makeBinary(BinaryOp::Pow, std::move(left), parsePowerOperand(), line);
  }
  return left;
}

ExprPtr ScriptParser::parsePowerOperand() {
  if (isPunct("-") || isPunct("+")) {
    Nesting nesting(*this);
    const Token& t = next();
    bool minus = t.text == "-";
    int line = t.line;
    // Calling itself lets signs pile up, as in - -3. The innermost operand takes its members and
    // calls first, so -a.b(1) negates the result of the call.
    ExprPtr operand = parsePowerOperand();
    // A plus sign leaves no node behind: +x is just x.
    if (!minus) return operand;
    if (operand->kind == ExprKind::Literal && operand->value.isNumberLike()) {
      // A negative number is still a literal, which comparisons treat as typed.
      operand->value = negate(operand->value);
      return operand;
    }
    auto e = std::make_unique<Expr>();
    e->kind = ExprKind::Unary;
    e->unary = UnaryOp::Neg;
    e->line = line;
    e->left = std::move(operand);
    return e;
  }
  return parsePostfix();
}

ExprPtr ScriptParser::parsePostfix() { return parseChain(parsePrimary()); }

ExprPtr ScriptParser::parsePrimary() {
  const Token& t = peek();
  // One node is made up front with the line of the first token, and the matching branch fills it
  // in. parseNameRef makes its own, and this one is then dropped.
  auto e = std::make_unique<Expr>();
  e->line = t.line;
  if (t.kind == TokenKind::Literal) {
    e->kind = ExprKind::Literal;
    e->value = next().value;
    return e;
  }
  if (isPunct("(")) {
    Nesting nesting(*this);
    next();
    e->kind = ExprKind::Paren;
    e->left = parseExpression();
    expectPunct(")", err::ExpectedCloseParen);
    return e;
  }
  if (m_withDepth > 0 && isPunct(".")) {
    // .member inside With: the chain reads the member off the With object.
    e->kind = ExprKind::WithObject;
    // The dot is left unread on purpose, as parseChain has to see it to build the member.
    return e;
  }
  if (t.kind == TokenKind::Name) {
    switch (t.keyword) {
      // These keywords can also be names, the same set isNameToken accepts. Keywords not listed in
      // the switch cannot start an expression and reach the failure at the end.
      case Keyword::None:
      case Keyword::Error:
      case Keyword::Property:
      case Keyword::Step:
      case Keyword::Explicit: return parseNameRef();
      case Keyword::Me:
        next();
        e->kind = ExprKind::Me;
        return e;
      case Keyword::New: {
        next();
        // The class is not looked up here, so New may name one declared further down the script.
        const Token& name = expectName();
        e->kind = ExprKind::New;
        e->text = name.text;
        e->nameId = m_names.intern(name.lower);
        return e;
      }
      case Keyword::True:
      case Keyword::False:
        e->kind = ExprKind::Literal;
        e->value = Variant::boolean(next().keyword == Keyword::True);
        return e;
      case Keyword::Empty:
        next();
        // The value is left as a default Variant, which is Empty.
        e->kind = ExprKind::Literal;
        return e;
      case Keyword::Null:
        next();
        e->kind = ExprKind::Literal;
        e->value = Variant::null();
        return e;
      case Keyword::Nothing:
        next();
        e->kind = ExprKind::Nothing;
        return e;
      default: break;
    }
  }
  fail(err::ExpectedExpression);
}

ExprPtr ScriptParser::parseNameRef() {
  const Token& name = expectName();
  auto e = std::make_unique<Expr>();
  e->kind = ExprKind::Name;
  e->line = name.line;
  e->text = name.text;
  e->nameId = m_names.intern(name.lower);
  return e;
}

// Wraps the head once per turn, so the last access ends up outermost: a.b(1).c becomes member c of
// a call, with argument 1, of member b of a. Each step takes over the previous head as its left
// child.
ExprPtr ScriptParser::parseChain(ExprPtr head) {
  for (;;) {
    // Inside With, " .x" after a blank starts an argument, not a member of the head.
    if (isPunct(".") && head->kind != ExprKind::Literal && !(m_withDepth > 0 && peek().spaceBefore && head->kind != ExprKind::WithObject)) {
      next();
      // Any word will do after a dot, keywords included, so o.End is a member; expectName would
      // refuse it.
      const Token& member = next();
      if (member.kind != TokenKind::Name) fail(err::ExpectedIdentifier);
      auto e = std::make_unique<Expr>();
      e->kind = ExprKind::Member;
      e->line = member.line;
      e->text = member.lower;
      e->left = std::move(head);
      head = std::move(e);
    } else if (isPunct("(") && head->kind == ExprKind::Paren && head->left->kind == ExprKind::Name) {
      // (f)(3) calls f with 3.
      head = std::move(head->left);
    } else if (isPunct("(") && (head->kind == ExprKind::Name || head->kind == ExprKind::Member ||
                                head->kind == ExprKind::Call)) {
      Nesting nesting(*this);
      // This is the position of the opening bracket itself. If f(g(1)) starts at token 0, g's call
      // records 3 and f's then records 1.
      std::size_t groupStart = m_pos;
      next();
      auto e = std::make_unique<Expr>();
      e->kind = ExprKind::Call;
      e->line = head->line;
      e->left = std::move(head);
      e->args = parseArguments(true);
      expectPunct(")", err::ExpectedCloseParen);
      // Set after the arguments, whose own calls would otherwise overwrite it.
      m_lastGroupStart = groupStart;
      head = std::move(e);
    } else {
      // A bracket after any other head, such as a literal, is not a call and is left for the
      // caller.
      return head;
    }
  }
}

// Keeps a place for each omitted argument, so positions stay right: f(1,,3) gives 1, Missing, 3,
// while f() gives an empty list.
std::vector<ExprPtr> ScriptParser::parseArguments(bool inParens) {
  std::vector<ExprPtr> args;
  auto atEnd = [&] { return inParens ? isPunct(")") : atStatementEnd(); };
  if (atEnd()) return args;
  for (;;) {
    // The comma is not consumed here; acceptPunct below reads it as the separator after the
    // missing argument.
    if (isPunct(",")) {
      auto missing = std::make_unique<Expr>();
      missing->kind = ExprKind::Missing;
      missing->line = peek().line;
      args.push_back(std::move(missing));
    } else {
      args.push_back(parseExpression());
    }
    if (!acceptPunct(",")) break;
    // A comma right before the end stands for one more omitted argument: f(1,) gives 1 and
    // Missing. Without this the loop would look for an expression and fail.
    if (atEnd()) {
      auto missing = std::make_unique<Expr>();
      missing->kind = ExprKind::Missing;
      missing->line = peek().line;
      args.push_back(std::move(missing));
      break;
    }
  }
  return args;
}

const Token& ScriptParser::peek(std::size_t ahead) const {
  std::size_t i = m_pos + ahead;
  // Looking past the end gives the last token again, so callers can look ahead freely. The list
  // must hold at least one token.
  return i < m_tokens.size() ? m_tokens[i] : m_tokens.back();
}

const Token& ScriptParser::next() {
  const Token& t = peek();
  // The position stops at the last token, so reading on returns that token again. Loops over
  // statements must therefore test for the end of the file themselves.
  if (m_pos < m_tokens.size() - 1) ++m_pos;
  return t;
}

bool ScriptParser::isPunct(const char* text, std::size_t ahead) const {
  const Token& t = peek(ahead);
  // The kind is checked as well as the text, so a string literal that contains a bracket is not
  // taken for one.
  return t.kind == TokenKind::Punct && t.text == text;
}

bool ScriptParser::isKeyword(Keyword k, std::size_t ahead) const {
  const Token& t = peek(ahead);
  return t.kind == TokenKind::Name && t.keyword == k;
}

bool ScriptParser::isEndOfStatement() const {
  return peek().kind == TokenKind::EndOfStatement || peek().kind == TokenKind::EndOfFile;
}

// Where a statement may stop without a separator: before the Else of a
// one-line If, before its End If, and before the End Sub (End Function,
// End Property) of the procedure being parsed.
bool ScriptParser::atStatementEnd() const {
  if (isEndOfStatement()) return true;
  // In If a Then b Else c, this is what ends the arguments of b at Else. End counts only with If
  // behind it.
  if (m_singleLineIf > 0 && (isKeyword(Keyword::Else) || (isKeyword(Keyword::End) && isKeyword(Keyword::If, 1))))
    return true;
  return m_procedure && isKeyword(Keyword::End) &&
         (isKeyword(Keyword::Sub, 1) || isKeyword(Keyword::Function, 1) || isKeyword(Keyword::Property, 1));
}

// Moves on only when the token matches, so alternatives can be tried one after another from the
// same place.
bool ScriptParser::acceptPunct(const char* text) {
  if (!isPunct(text)) return false;
  next();
  return true;
}

bool ScriptParser::acceptKeyword(Keyword k) {
  if (!isKeyword(k)) return false;
  next();
  return true;
}

void ScriptParser::expectPunct(const char* text, int error) {
  if (!acceptPunct(text)) fail(error);
}

void ScriptParser::expectKeyword(Keyword k, int error) {
  if (!acceptKeyword(k)) fail(error);
}

// Error, Property, Step and Explicit shape statements only where they stand;
// elsewhere they are names a script may use (Dim error, step = 2).
bool ScriptParser::isNameToken(std::size_t ahead) const {
  const Token& t = peek(ahead);
  if (t.kind != TokenKind::Name) return false;
  switch (t.keyword) {
    case Keyword::None:
    case Keyword::Error:
    case Keyword::Property:
    case Keyword::Step:
    case Keyword::Explicit: return true;
    default: return false;
  }
}

const Token& ScriptParser::expectName() {
  if (!isNameToken()) fail(err::ExpectedIdentifier);
  return next();
}

// Throws and so does not return, which is why parsePrimary can end on it without a value. The
// error carries the line of the token not yet read.
void ScriptParser::fail(int error) const { throw ScriptError(error, peek().line); }

}  // namespace velko::script
