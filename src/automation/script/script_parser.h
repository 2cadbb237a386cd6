#pragma once
// Builds the syntax tree of a script. A syntax error ends the parse with the
// VBScript error number and the line it was found on.

#include <memory>
#include <string_view>
#include <vector>

#include "automation/script/script_lexer.h"
#include "automation/script/syntax_tree.h"

namespace velko::script {

struct ParseResult {
  std::unique_ptr<Program> program;  // null after a syntax error
  int errorNumber = 0;
  int errorLine = 0;
};

ParseResult parseScript(std::string_view source, NameTable& names);
// One expression (for Eval): the program's expression is set, its body empty.
ParseResult parseExpressionSource(std::string_view source, NameTable& names);

class ScriptParser {
 public:
  ScriptParser(std::vector<Token> tokens, NameTable& names);
  // Throws ScriptError on a syntax error.
  std::unique_ptr<Program> parseProgram();
  std::unique_ptr<Program> parseExpressionProgram();

 private:
  enum class Scope { For, Do, Sub, Function, Property };

  // Statements (script_parser.cpp).
  void parseTopLevel(Program& program);
  void parseProcedure(Program& program, ClassDecl* owner = nullptr, bool isPublic = true, bool isDefault = false);
  void parseClass(Program& program);
  void parseClassFields(ClassDecl& decl, bool isPublic);
  ClassMember& classMember(ClassDecl& decl, int nameId, const std::string& name, bool isPublic);
  StmtPtr parseWith();
  ExprPtr parseStatementHead();
  Block parseBlock(bool (ScriptParser::*atEnd)() const);
  StmtPtr parseStatement();
  StmtPtr parseNameStatement(bool explicitCall);
  StmtPtr parseDim(bool redim);
  StmtPtr parseConst();
  StmtPtr parseIf();
  StmtPtr parseFor();
  StmtPtr parseDo();
  StmtPtr parseWhile();
  StmtPtr parseSelect();
  StmtPtr parseExit();
  StmtPtr parseOnError();
  void parseCaseTests(CaseClause& clause);
  void expectEndOfStatement();
  void declare(int nameId);

  bool startsNestedProcedure() const;
  bool atBlockEnd() const;
  bool atIfBranchEnd() const;
  bool atLoopEnd() const;
  bool atNextEnd() const;
  bool atWendEnd() const;
  bool atCaseEnd() const;
  bool atSingleLineEnd() const;

  // Expressions (parser_expressions.cpp).
  ExprPtr parseExpression();
  ExprPtr parseImp();
  ExprPtr parseEqv();
  ExprPtr parseXor();
  ExprPtr parseOr();
  ExprPtr parseAnd();
  ExprPtr parseNot();
  ExprPtr parseComparison();
  ExprPtr parseConcat();
  ExprPtr parseAdditive();
  ExprPtr parseMod();
  ExprPtr parseIntDiv();
  ExprPtr parseMultiplicative();
  ExprPtr parseUnary();
  ExprPtr parsePower();
  ExprPtr parsePowerOperand();
  ExprPtr parsePostfix();
  ExprPtr parsePrimary();
  ExprPtr parseNameRef();
  // The chain after a primary: .member and (arguments); notes where its last
  // parenthesised group began, for statement calls that start with "(".
  ExprPtr parseChain(ExprPtr head);
  std::vector<ExprPtr> parseArguments(bool inParens);
  ExprPtr makeBinary(BinaryOp op, ExprPtr left, ExprPtr right, int line);

  // Tokens.
  const Token& peek(std::size_t ahead = 0) const;
  const Token& next();
  bool isPunct(const char* text, std::size_t ahead = 0) const;
  bool isKeyword(Keyword k, std::size_t ahead = 0) const;
  bool isEndOfStatement() const;
  bool atStatementEnd() const;
  bool acceptPunct(const char* text);
  bool acceptKeyword(Keyword k);
  void expectPunct(const char* text, int error);
  void expectKeyword(Keyword k, int error);
  const Token& expectName();
  bool isNameToken(std::size_t ahead = 0) const;
  [[noreturn]] void fail(int error) const;

  std::vector<Token> m_tokens;
  std::size_t m_pos = 0;
  NameTable& m_names;
  std::vector<Scope> m_scopes;
  Procedure* m_procedure = nullptr;  // the one being parsed
  Program* m_program = nullptr;
  int m_singleLineIf = 0;
  int m_withDepth = 0;
  int m_depth = 0;
  std::size_t m_lastGroupStart = 0;

  // Bounds the nesting of blocks and expressions, so that a pathological
  // script is a syntax error, not a stack overflow of the client.
  struct Nesting {
    explicit Nesting(ScriptParser& parser);
    ~Nesting();
    ScriptParser& m_parser;
  };
};

}  // namespace velko::script
