/*
 * Turns script text into a Program tree: parseWith has the text cut into tokens, then runs a
 * recursive-descent parser over them and turns a thrown ScriptError into an error number and line.
 * Control goes from parseProgram through parseTopLevel to parseStatement, which hands each
 * statement to its own method; bodies come back through parseBlock, which leaves the closing
 * keyword for its caller to check. The methods share the token position, the stack of open scopes
 * that Exit is checked against, the procedure being read, which decides where declarations go, and
 * a count of open one-line Ifs that changes how line breaks are consumed.
 */
#include "automation/script/script_lexer.h"
#include "automation/script/script_parser.h"

#include <algorithm>

#include "automation/script/script_error.h"
#include "common/gbk.h"

namespace velko::script {

namespace {
// Both parseStatement and parseBlock take a level, so nested blocks cost two each: an If in the
// main script holds level 1 for the statement and 2 for its body, the If inside it 3 and 4. By
// blocks alone the limit is thus reached at about 60 nested Ifs, not 120.
constexpr int kMaxNesting = 120;

}  // namespace

namespace {

// Lexes the source and parses it with one of the parser's entry points.
ParseResult parseWith(std::string_view source, NameTable& names, std::unique_ptr<Program> (ScriptParser::*parse)()) {
  ParseResult result;
  LexResult lexed = tokenize(source);
  // A lexer error is reported before any parser exists, so program stays null just as it does
  // after a syntax error.
  if (lexed.errorNumber != 0) {
    result.errorNumber = lexed.errorNumber;
    result.errorLine = lexed.errorLine;
    return result;
  }
  // Only ScriptError is turned into a result; any other exception passes through to the caller. If
  // the parse throws, result.program has not been assigned yet, so no half-built tree gets out.
  try {
    ScriptParser parser(std::move(lexed.tokens), names);
    result.program = (parser.*parse)();
    result.program->lines = splitSourceLines(source);
  } catch (const ScriptError& e) {
    result.errorNumber = e.number;
    result.errorLine = e.line;
  }
  return result;
}

}  // namespace

// Names are interned in the caller's table while parsing, so a script that fails halfway has still
// added the names read before the error.
ParseResult parseScript(std::string_view source, NameTable& names) {
  return parseWith(source, names, &ScriptParser::parseProgram);
}

ParseResult parseExpressionSource(std::string_view source, NameTable& names) {
  return parseWith(source, names, &ScriptParser::parseExpressionProgram);
}

std::unique_ptr<Program> ScriptParser::parseExpressionProgram() {
  auto program = std::make_unique<Program>();
  // m_program is a borrowed pointer to the tree that is returned to the caller. It has to be set
  // before anything is parsed, because declare and the hoisting in parseBlock write through it.
  m_program = program.get();
  while (peek().kind == TokenKind::EndOfStatement) next();
  program->expression = parseExpression();
  while (peek().kind == TokenKind::EndOfStatement) next();
  // Separators around the expression are skipped, but only one expression is allowed: "1 + 2 :"
  // passes, while "1 : 2" stops here at the 2.
  if (peek().kind != TokenKind::EndOfFile) fail(err::ExpectedEndOfStatement);
  return program;
}

ScriptParser::Nesting::Nesting(ScriptParser& parser) : m_parser(parser) {
  // When fail throws from this constructor the destructor does not run and the level stays
  // counted, so a parser is not to be used again after an error. parseWith makes a new one for
  // each source.
  if (++m_parser.m_depth > kMaxNesting) m_parser.fail(err::OutOfStackSpace);
}

ScriptParser::Nesting::~Nesting() { --m_parser.m_depth; }

ScriptParser::ScriptParser(std::vector<Token> tokens, NameTable& names) : m_tokens(std::move(tokens)), m_names(names) {
  // The loops here stop on an EndOfFile token, so one is added if the list lacks it; a default
  // Token already has that kind.
  if (m_tokens.empty() || m_tokens.back().kind != TokenKind::EndOfFile) m_tokens.emplace_back();
}

std::unique_ptr<Program> ScriptParser::parseProgram() {
  auto program = std::make_unique<Program>();
  m_program = program.get();
  // Option is looked for only at the first token. One met later reaches parseTopLevel, which fails
  // with MustBeFirstStatement.
  if (isKeyword(Keyword::Option)) {
    next();
    expectKeyword(Keyword::Explicit, err::ExpectedIdentifier);
    expectEndOfStatement();
    program->optionExplicit = true;
  }
  parseTopLevel(*program);
  return program;
}

void ScriptParser::parseTopLevel(Program& program) {
  while (peek().kind != TokenKind::EndOfFile) {
    if (peek().kind == TokenKind::EndOfStatement) {
      next();
      continue;
    }
    // k steps over a leading Public or Private, to tell "Private Sub Foo" from "Private x". The
    // second falls through to parseStatement, which reads it as a declaration.
    std::size_t k = (isKeyword(Keyword::Public) || isKeyword(Keyword::Private)) ? 1 : 0;
    if (isKeyword(Keyword::Sub, k) || isKeyword(Keyword::Function, k)) {
      m_pos += k;
      parseProcedure(program);
      continue;
    }
    if (isKeyword(Keyword::Class)) {
      parseClass(program);
      continue;
    }
    if (isKeyword(Keyword::Option)) fail(err::MustBeFirstStatement);
    program.body.push_back(parseStatement());
  }
}

// Expects the position on Sub, Function or Property, with any Public or Private already passed.
// Without an owner the procedure goes to the program; with one it becomes a member of that class.
void ScriptParser::parseProcedure(Program& program, ClassDecl* owner, bool isPublic, bool isDefault) {
  auto proc = std::make_unique<Procedure>();
  proc->line = peek().line;
  Keyword what = next().keyword;
  proc->isFunction = what == Keyword::Function;
  proc->kind = proc->isFunction ? ProcKind::Function : ProcKind::Sub;
  if (what == Keyword::Property) {
    if (!owner) fail(err::SyntaxError);
    const Token& how = next();
    // Get and Let are not keywords for the lexer, so they are compared by text, while Set is a
    // keyword and is compared as one.
    if (how.lower == "get") {
      proc->kind = ProcKind::PropertyGet;
      proc->isFunction = true;
    } else if (how.lower == "let") {
      proc->kind = ProcKind::PropertyLet;
    } else if (how.keyword == Keyword::Set) {
      proc->kind = ProcKind::PropertySet;
    } else {
      fail(err::SyntaxError);
    }
  }
  const Token& name = expectName();
  proc->name = name.text;
  proc->nameId = m_names.intern(name.lower);
  if (acceptPunct("(")) {
    while (!isPunct(")")) {
      Param param;
      if (acceptKeyword(Keyword::Byval))
        param.byRef = false;
      else
        acceptKeyword(Keyword::Byref);
      param.nameId = m_names.intern(expectName().lower);
      // Parentheses after a parameter name, as in "Sub Foo(a())", are accepted and leave no trace
      // in the Param.
      if (acceptPunct("(")) expectPunct(")", err::ExpectedCloseParen);
      proc->params.push_back(param);
      if (!acceptPunct(",")) break;
    }
    expectPunct(")", err::ExpectedCloseParen);
  }
  expectEndOfStatement();
  const bool isProperty = what == Keyword::Property;
  Scope scope = isProperty ? Scope::Property : proc->isFunction ? Scope::Function : Scope::Sub;
  Keyword closer = isProperty ? Keyword::Property : proc->isFunction ? Keyword::Function : Keyword::Sub;
  int closeError = isProperty ? err::ExpectedProperty : proc->isFunction ? err::ExpectedFunction : err::ExpectedSub;
  m_scopes.push_back(scope);
  // While m_procedure is set, declare fills this procedure's locals instead of the program's
  // globals, and startsNestedProcedure answers false. It is cleared rather than restored
  // afterwards, which works only because procedures do not nest.
  m_procedure = proc.get();
  proc->body = parseBlock(&ScriptParser::atBlockEnd);
  m_procedure = nullptr;
  m_scopes.pop_back();
  // The block stops at any End, or at the end of the text, so the check of what follows is made
  // here: a Sub closed by "End Function" or not closed at all gives ExpectedSub.
  expectKeyword(Keyword::End, closeError);
  expectKeyword(closer, closeError);
  expectEndOfStatement();
  if (!owner) {
    // A procedure defined again replaces the first, as VBScript has it.
    std::erase_if(program.procedures, [&](const auto& other) { return other->nameId == proc->nameId; });
    program.procedures.push_back(std::move(proc));
    return;
  }
  ClassMember& member = classMember(*owner, proc->nameId, proc->name, isPublic);
  // A Let and a Set have a slot each; Sub, Function and Property Get share the get slot. So Get X
  // and Let X can live in one member, but a Sub X after a Property Get X finds its slot taken and
  // fails with NameRedefined, as does a name already used for a field.
  const Procedure*& place = proc->kind == ProcKind::PropertyLet ? member.let
                            : proc->kind == ProcKind::PropertySet ? member.set
                                                                  : member.get;
  if (member.field >= 0 || place) fail(err::NameRedefined);
  place = proc.get();
  if (isDefault) {
    // A second default is accepted only for the same member, so that the Get and Let of one
    // property can both be marked.
    if (owner->defaultMember >= 0 && owner->defaultMember != static_cast<int>(owner->memberByName[proc->nameId]))
      fail(err::SyntaxError);
    owner->defaultMember = static_cast<int>(owner->memberByName[proc->nameId]);
  }
  std::string lower = gbktext::toLowerAscii(proc->name);
  // Only a Sub without parameters is taken as a constructor or destructor. A Class_Initialize with
  // parameters, or written as a Function, remains an ordinary method.
  if (proc->kind == ProcKind::Sub && proc->params.empty()) {
    if (lower == "class_initialize") owner->initialize = proc.get();
    if (lower == "class_terminate") owner->terminate = proc.get();
  }
  // The class owns the procedure from here on. The raw pointers stored above stay valid, since
  // moving the unique_ptr does not move the Procedure itself.
  owner->methods.push_back(std::move(proc));
}

// Reads statements until atEnd matches or the text ends, and leaves the closing token unread. A
// missing closer is therefore reported by the caller: a For that runs to the end of the text gives
// ExpectedNext. A wrong one, such as Wend in a For, is not matched by atEnd and fails in
// parseStatement with ExpectedStatement.
Block ScriptParser::parseBlock(bool (ScriptParser::*atEnd)() const) {
  Nesting nesting(*this);
  Block block;
  for (;;) {
    while (peek().kind == TokenKind::EndOfStatement) next();
    if (peek().kind == TokenKind::EndOfFile || (this->*atEnd)()) return block;
    if (startsNestedProcedure()) {
      // A Sub or Function inside an If (or a loop) of the main script is
      // defined with the script, as VBScript hoists it.
      if (isKeyword(Keyword::Public) || isKeyword(Keyword::Private)) next();
      std::vector<Scope> outer;
      // The open scopes are set aside while the hoisted procedure is read. Otherwise an "Exit For"
      // in its body would be accepted on account of a loop that only surrounds its definition.
      outer.swap(m_scopes);
      parseProcedure(*m_program);
      m_scopes.swap(outer);
      continue;
    }
    block.push_back(parseStatement());
  }
}

bool ScriptParser::startsNestedProcedure() const {
  // Only code of the main script can hold a procedure to hoist; inside another procedure the
  // answer is no.
  if (m_procedure || !m_program) return false;
  std::size_t k = (isKeyword(Keyword::Public) || isKeyword(Keyword::Private)) ? 1 : 0;
  return isKeyword(Keyword::Sub, k) || isKeyword(Keyword::Function, k);
}

bool ScriptParser::atBlockEnd() const { return isKeyword(Keyword::End); }
bool ScriptParser::atIfBranchEnd() const {
  return isKeyword(Keyword::End) || isKeyword(Keyword::Else) || isKeyword(Keyword::Elseif);
}
bool ScriptParser::atLoopEnd() const { return isKeyword(Keyword::Loop); }
bool ScriptParser::atNextEnd() const { return isKeyword(Keyword::Next); }
bool ScriptParser::atWendEnd() const { return isKeyword(Keyword::Wend); }
bool ScriptParser::atCaseEnd() const { return isKeyword(Keyword::Case) || isKeyword(Keyword::End); }
bool ScriptParser::atSingleLineEnd() const { return isKeyword(Keyword::Else); }

// Notes a name while parsing, in the order of first appearance, so a Dim in a branch that never
// runs is listed too. A name declared twice is kept once and is not an error here.
void ScriptParser::declare(int nameId) {
  std::vector<int>& list = m_procedure ? m_procedure->locals : m_program->globals;
  if (std::find(list.begin(), list.end(), nameId) == list.end()) list.push_back(nameId);
}

// Reads one statement together with its terminator and stamps it with the line it began on, which
// for a block statement is its opening line.
StmtPtr ScriptParser::parseStatement() {
  Nesting nesting(*this);
  const Token& t = peek();
  int line = t.line;
  StmtPtr stmt;
  // Inside a With a statement may begin with ".", as in ".Text = 1". This has to come before the
  // check for a Name token, which a "." would fail.
  if (m_withDepth > 0 && isPunct(".")) {
    stmt = parseNameStatement(false);
    stmt->line = line;
    return stmt;
  }
  if (t.kind != TokenKind::Name) fail(err::ExpectedStatement);
  switch (t.keyword) {
    case Keyword::Dim: next(); stmt = parseDim(false); break;
    case Keyword::Private:
    case Keyword::Public:
      next();
      // Procedures of the main script are picked up by parseTopLevel and parseBlock before they
      // get here; one that does arrive, such as a Private Sub within another Sub, is an error.
      if (isKeyword(Keyword::Sub) || isKeyword(Keyword::Function)) fail(err::SyntaxError);
      // The comma expression steps over Const first, because parseConst expects to stand on the
      // first name. Without Const, Public and Private are read just like Dim, and the tree does
      // not keep which was written.
      stmt = isKeyword(Keyword::Const) ? (next(), parseConst()) : parseDim(false);
      break;
    case Keyword::Redim: next(); stmt = parseDim(true); break;
    case Keyword::Const: next(); stmt = parseConst(); break;
    case Keyword::Set: {
      next();
      auto assign = std::make_unique<AssignStmt>();
      assign->isSet = true;
      assign->target = parseStatementHead();
      expectPunct("=", err::ExpectedEquals);
      assign->value = parseExpression();
      stmt = std::move(assign);
      expectEndOfStatement();
      break;
    }
    case Keyword::If: next(); stmt = parseIf(); break;
    case Keyword::For: next(); stmt = parseFor(); break;
    case Keyword::Do: next(); stmt = parseDo(); break;
    case Keyword::While: next(); stmt = parseWhile(); break;
    case Keyword::Select: next(); stmt = parseSelect(); break;
    case Keyword::Exit: next(); stmt = parseExit(); break;
    case Keyword::On: next(); stmt = parseOnError(); break;
    case Keyword::Randomize: {
      next();
      auto r = std::make_unique<RandomizeStmt>();
      if (!isEndOfStatement()) r->seed = parseExpression();
      stmt = std::move(r);
      expectEndOfStatement();
      break;
    }
    case Keyword::Erase: {
      next();
      auto e = std::make_unique<EraseStmt>();
      const Token& name = expectName();
      e->text = name.text;
      e->nameId = m_names.intern(name.lower);
      stmt = std::move(e);
      expectEndOfStatement();
      break;
    }
    case Keyword::Call: next(); stmt = parseNameStatement(true); break;
    // These words are keywords elsewhere but may begin a statement as names, so "Step = 5" is sent
    // on as an assignment.
    case Keyword::None:
    case Keyword::Me:
    case Keyword::Error:
    case Keyword::Step:
    case Keyword::Explicit: stmt = parseNameStatement(false); break;
    case Keyword::With: next(); stmt = parseWith(); break;
    case Keyword::Sub:
    case Keyword::Function:
    case Keyword::Property:
      // A following Get, Let or Set marks a property declaration outside a class. Anything else is
      // tried as a statement that begins with a name.
      if (peek(1).lower == "get" || peek(1).lower == "let" || isKeyword(Keyword::Set, 1)) fail(err::SyntaxError);
      stmt = parseNameStatement(false);
      break;
    // Classes are read by parseTopLevel, so one inside a block is an error. There is no break
    // because fail does not return.
    case Keyword::Class: fail(err::SyntaxError);
    default: fail(err::ExpectedStatement);
  }
  stmt->line = line;
  return stmt;
}

// Reads the three forms that begin with a name: an assignment, a call that is complete after its
// head, as "Foo" or "Foo(x)", and a call with bare arguments, as "Foo a, b". After Call only the
// second is allowed, so "Call x = 1" ends in ExpectedEndOfStatement.
StmtPtr ScriptParser::parseNameStatement(bool explicitCall) {
  int line = peek().line;
  ExprPtr target = parseStatementHead();
  if (!explicitCall && isPunct("=")) {
    next();
    auto assign = std::make_unique<AssignStmt>();
    assign->target = std::move(target);
    assign->value = parseExpression();
    const Expr& t = *assign->target;
    const Expr& v = *assign->value;
    // Marks the shape s = s & x. The left operand of the outermost & must itself be the target's
    // name; the flag is extra, and value still holds the whole expression.
    assign->isAppend = t.kind == ExprKind::Name && v.kind == ExprKind::Binary && v.op == BinaryOp::Concat &&
                       v.left->kind == ExprKind::Name && v.left->nameId == t.nameId;
    assign->isArithmetic = t.kind == ExprKind::Name && isSimpleArithmetic(v);
    expectEndOfStatement();
    return assign;
  }
  auto call = std::make_unique<CallStmt>();
  if (atStatementEnd()) {
    // Without Call, "Foo(a, b)" is refused, "Foo(a)" has its argument wrapped below, and "Foo()"
    // passes unchanged.
    if (!explicitCall && target->kind == ExprKind::Call && target->args.size() > 1)
      fail(err::ParenthesesOnSubCall);
    if (!explicitCall && target->kind == ExprKind::Call && target->args.size() == 1 &&
        target->args[0]->kind != ExprKind::Missing) {
      // Foo(x) as a statement passes x by value, as VBScript reads it.
      auto paren = std::make_unique<Expr>();
      paren->kind = ExprKind::Paren;
      paren->line = target->args[0]->line;
      paren->left = std::move(target->args[0]);
      target->args[0] = std::move(paren);
    }
    call->call = std::move(target);
  } else {
    if (explicitCall) fail(err::ExpectedEndOfStatement);
    // For "MsgBox (a) & b" the head was read as the call MsgBox(a) and stopped at "&". The
    // position goes back to the start of the group and the Call node is replaced by its callee, so
    // that parseArguments reads "(a) & b" as one argument. This depends on m_lastGroupStart still
    // marking the group of that outermost call.
    if (target->kind == ExprKind::Call) {
      // "MsgBox (a) & b": the parentheses began the first argument.
      m_pos = m_lastGroupStart;
      target = std::move(target->left);
    }
    auto node = std::make_unique<Expr>();
    node->kind = ExprKind::Call;
    node->line = line;
    node->left = std::move(target);
    node->args = parseArguments(false);
    call->call = std::move(node);
  }
  expectEndOfStatement();
  return call;
}

// Serves Dim, Public, Private and ReDim, with the keyword already consumed; Preserve is looked for
// only after ReDim.
StmtPtr ScriptParser::parseDim(bool redim) {
  std::vector<DimItem> items;
  bool preserve = redim && acceptKeyword(Keyword::Preserve);
  do {
    DimItem item;
    const Token& name = expectName();
    item.text = name.text;
    item.nameId = m_names.intern(name.lower);
    if (acceptPunct("(")) {
      item.isArray = true;
      // "Dim a()" gives an array with no bounds, "Dim a(3, 4)" one with two.
      if (!isPunct(")")) {
        do item.bounds.push_back(parseExpression());
        while (acceptPunct(","));
      }
      expectPunct(")", err::ExpectedCloseParen);
    }
    // ReDim needs at least one bound, so both "ReDim a" and "ReDim a()" fail here.
    if (redim && item.bounds.empty()) fail(err::ExpectedOpenParen);
    // ReDim resizes the variable it finds (a local, a field of the class, a
    // global) and declares one only when there is none: at run time.
    if (!redim) declare(item.nameId);
    items.push_back(std::move(item));
  } while (acceptPunct(","));
  expectEndOfStatement();
  if (redim) {
    auto stmt = std::make_unique<ReDimStmt>();
    stmt->preserve = preserve;
    stmt->items = std::move(items);
    return stmt;
  }
  auto stmt = std::make_unique<DimStmt>();
  stmt->items = std::move(items);
  return stmt;
}

StmtPtr ScriptParser::parseConst() {
  auto stmt = std::make_unique<ConstStmt>();
  do {
    ConstItem item;
    const Token& name = expectName();
    item.text = name.text;
    item.nameId = m_names.intern(name.lower);
    expectPunct("=", err::ExpectedEquals);
    item.value = parseExpression();
    // Constants go into the same list of names as variables, locals in a procedure and globals
    // outside.
    declare(item.nameId);
    stmt->items.push_back(std::move(item));
  } while (acceptPunct(","));
  expectEndOfStatement();
  return stmt;
}

StmtPtr ScriptParser::parseIf() {
  auto stmt = std::make_unique<IfStmt>();
  IfBranch first;
  first.condition = parseExpression();
  expectKeyword(Keyword::Then, err::ExpectedThen);
  // "If c Then :" is a one-line If with nothing to do.
  bool singleLine = (!(peek().kind == TokenKind::EndOfStatement && peek().text == "\n") &&
                     peek().kind != TokenKind::EndOfFile) ||
                    (peek().kind == TokenKind::EndOfStatement && peek().lower == ":");
  // Only a line break or the end of the text after Then leads to the block form. The separator's
  // text decides: "\n" starts a block, ":" stays on the line.
  if (singleLine) {
    // If c Then a : b Else d : e  -- everything up to the line break.
    ++m_singleLineIf;
    // Reads statements up to Else, End If or the line break and consumes none of these. In "If a
    // Then If b Then x Else y" the inner If therefore meets the Else first and takes it.
    auto parseLine = [&](Block& block) {
      for (;;) {
        if (peek().kind == TokenKind::EndOfStatement && peek().text == ":") {
          next();
          continue;
        }
        if (isEndOfStatement() || isKeyword(Keyword::Else)) return;
        if (isKeyword(Keyword::End) && isKeyword(Keyword::If, 1)) return;
        block.push_back(parseStatement());
      }
    };
    parseLine(first.body);
    stmt->branches.push_back(std::move(first));
    if (acceptKeyword(Keyword::Else)) parseLine(stmt->elseBody);
    // If c Then a = 1 Else a = 2 End If: a closing End If is allowed.
    if (isKeyword(Keyword::End) && isKeyword(Keyword::If, 1)) m_pos += 2;
    // The count drops before the terminator is read, so the outermost one-line If consumes the
    // line break, while an inner one leaves it to stop the line around it.
    --m_singleLineIf;
    expectEndOfStatement();
    return stmt;
  }
  first.body = parseBlock(&ScriptParser::atIfBranchEnd);
  stmt->branches.push_back(std::move(first));
  while (acceptKeyword(Keyword::Elseif)) {
    IfBranch branch;
    branch.condition = parseExpression();
    expectKeyword(Keyword::Then, err::ExpectedThen);
    branch.body = parseBlock(&ScriptParser::atIfBranchEnd);
    stmt->branches.push_back(std::move(branch));
  }
  // After Else only End closes the block; a further Else or ElseIf fails in parseStatement.
  if (acceptKeyword(Keyword::Else)) stmt->elseBody = parseBlock(&ScriptParser::atBlockEnd);
  expectKeyword(Keyword::End, err::ExpectedEnd);
  expectKeyword(Keyword::If, err::ExpectedIf);
  expectEndOfStatement();
  return stmt;
}

StmtPtr ScriptParser::parseFor() {
  bool each = acceptKeyword(Keyword::Each);
  ExprPtr variable = parseNameRef();
  StmtPtr result;
  m_scopes.push_back(Scope::For);
  if (each) {
    auto stmt = std::make_unique<ForEachStmt>();
    stmt->variable = std::move(variable);
    expectKeyword(Keyword::In, err::ExpectedIn);
    stmt->collection = parseExpression();
    expectEndOfStatement();
    stmt->body = parseBlock(&ScriptParser::atNextEnd);
    result = std::move(stmt);
  } else {
    auto stmt = std::make_unique<ForStmt>();
    stmt->variable = std::move(variable);
    expectPunct("=", err::ExpectedEquals);
    stmt->from = parseExpression();
    expectKeyword(Keyword::To, err::ExpectedTo);
    stmt->to = parseExpression();
    // Without Step the field is left unset, so whoever walks the tree has to supply the step.
    if (acceptKeyword(Keyword::Step)) stmt->step = parseExpression();
    expectEndOfStatement();
    stmt->body = parseBlock(&ScriptParser::atNextEnd);
    result = std::move(stmt);
  }
  m_scopes.pop_back();
  expectKeyword(Keyword::Next, err::ExpectedNext);
  // A name after Next is skipped and not compared with the loop variable.
  if (peek().kind == TokenKind::Name && peek().keyword == Keyword::None) next();
  expectEndOfStatement();
  return result;
}

StmtPtr ScriptParser::parseDo() {
  auto stmt = std::make_unique<DoStmt>();
  if (acceptKeyword(Keyword::While)) {
    stmt->test = LoopTest::PreWhile;
    stmt->condition = parseExpression();
  } else if (acceptKeyword(Keyword::Until)) {
    stmt->test = LoopTest::PreUntil;
    stmt->condition = parseExpression();
  }
  expectEndOfStatement();
  m_scopes.push_back(Scope::Do);
  stmt->body = parseBlock(&ScriptParser::atLoopEnd);
  m_scopes.pop_back();
  expectKeyword(Keyword::Loop, err::ExpectedLoop);
  // A loop has one test at most: the words after Loop are read only if none stood after Do. With
  // neither, condition stays unset.
  if (stmt->test == LoopTest::None) {
    if (acceptKeyword(Keyword::While)) {
      stmt->test = LoopTest::PostWhile;
      stmt->condition = parseExpression();
    } else if (acceptKeyword(Keyword::Until)) {
      stmt->test = LoopTest::PostUntil;
      stmt->condition = parseExpression();
    }
  }
  expectEndOfStatement();
  return stmt;
}

StmtPtr ScriptParser::parseWhile() {
  auto stmt = std::make_unique<DoStmt>();
  // While and Wend build the same node as "Do While", so no separate statement type is needed.
  stmt->test = LoopTest::PreWhile;
  stmt->condition = parseExpression();
  expectEndOfStatement();
  // Exit Do does not leave a While loop in VBScript; no Do scope here.
  stmt->body = parseBlock(&ScriptParser::atWendEnd);
  expectKeyword(Keyword::Wend, err::ExpectedWend);
  expectEndOfStatement();
  return stmt;
}

StmtPtr ScriptParser::parseSelect() {
  auto stmt = std::make_unique<SelectStmt>();
  expectKeyword(Keyword::Case, err::ExpectedCase);
  stmt->subject = parseExpression();
  expectEndOfStatement();
  while (peek().kind == TokenKind::EndOfStatement) next();
  while (acceptKeyword(Keyword::Case)) {
    if (acceptKeyword(Keyword::Else)) {
      // hasElse tells an empty Case Else from none at all, which an empty elseBody could not. Case
      // Else also has to be last, since its block ends only at End.
      stmt->hasElse = true;
      stmt->elseBody = parseBlock(&ScriptParser::atBlockEnd);
      break;
    }
    CaseClause clause;
    parseCaseTests(clause);
    clause.body = parseBlock(&ScriptParser::atCaseEnd);
    stmt->cases.push_back(std::move(clause));
  }
  expectKeyword(Keyword::End, err::ExpectedEnd);
  expectKeyword(Keyword::Select, err::ExpectedSelect);
  expectEndOfStatement();
  return stmt;
}

void ScriptParser::parseCaseTests(CaseClause& clause) {
  do {
    CaseTest test;
    if (acceptKeyword(Keyword::Is)) {
      // "<" is tried before "<=", so this table needs acceptPunct to compare a token's whole text
      // and not just its beginning.
      static const std::pair<const char*, BinaryOp> kOps[] = {
          {"=", BinaryOp::Eq}, {"<>", BinaryOp::Ne}, {"<", BinaryOp::Lt},
          {">", BinaryOp::Gt}, {"<=", BinaryOp::Le}, {">=", BinaryOp::Ge}};
      bool found = false;
      for (const auto& [text, op] : kOps) {
        if (acceptPunct(text)) {
          test.op = op;
          found = true;
          break;
        }
      }
      if (!found) fail(err::SyntaxError);
      test.kind = CaseTestKind::Is;
      // The operand is read below the level of comparison and the logical operators: "Case Is > a
      // & b" compares with a & b, but a further "<" or And is not taken in.
      test.low = parseConcat();
    } else {
      // "Case 1 To 5, 9" gives two tests: a range with low 1 and high 5, then one with only low
      // set to 9.
      test.low = parseExpression();
      if (acceptKeyword(Keyword::To)) {
        test.kind = CaseTestKind::Range;
        test.high = parseExpression();
      }
    }
    clause.tests.push_back(std::move(test));
  } while (acceptPunct(","));
}

StmtPtr ScriptParser::parseExit() {
  auto stmt = std::make_unique<ExitStmt>();
  Scope wanted;
  if (acceptKeyword(Keyword::For)) {
    stmt->what = ExitKind::For, wanted = Scope::For;
  } else if (acceptKeyword(Keyword::Do)) {
    stmt->what = ExitKind::Do, wanted = Scope::Do;
  } else if (acceptKeyword(Keyword::Sub)) {
    stmt->what = ExitKind::Sub, wanted = Scope::Sub;
  } else if (acceptKeyword(Keyword::Function)) {
    stmt->what = ExitKind::Function, wanted = Scope::Function;
  } else if (acceptKeyword(Keyword::Property)) {
    stmt->what = ExitKind::Property, wanted = Scope::Property;
  } else {
    fail(err::InvalidExit);
  }
  // The whole stack is searched, not just its top, so an Exit For inside a Do inside a For is
  // accepted. In the main script no Sub scope is open, and "Exit Sub" fails.
  if (std::find(m_scopes.begin(), m_scopes.end(), wanted) == m_scopes.end()) fail(err::InvalidExit);
  expectEndOfStatement();
  return stmt;
}

StmtPtr ScriptParser::parseOnError() {
  auto stmt = std::make_unique<OnErrorStmt>();
  expectKeyword(Keyword::Error, err::SyntaxError);
  if (acceptKeyword(Keyword::Resume)) {
    expectKeyword(Keyword::Next, err::ExpectedNext);
    stmt->resumeNext = true;
  } else {
    expectKeyword(Keyword::Goto, err::SyntaxError);
    const Token& zero = next();
    // Only the integer literal 0 may follow GoTo. The type is checked before the value is read, so
    // a string "0" is refused.
    if (zero.kind != TokenKind::Literal || zero.value.type() != VarType::Integer || zero.value.intValue() != 0)
      fail(err::SyntaxError);
  }
  expectEndOfStatement();
  return stmt;
}

// Consumes at most one separator and never the end of the text. Within a one-line If a ":" is
// consumed but a line break is left, as parseLine needs it to know where to stop.
void ScriptParser::expectEndOfStatement() {
  if (isEndOfStatement()) {
    if (peek().kind == TokenKind::EndOfStatement && !(m_singleLineIf > 0 && peek().text == "\n")) next();
    return;
  }
  // Lets a statement end without a separator, as the first one does in "If c Then a = 1 Else a =
  // 2"; nothing is consumed.
  if (atStatementEnd()) return;
  fail(err::ExpectedEndOfStatement);
}

}  // namespace velko::script
