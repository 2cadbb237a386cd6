// Classes and With: Class ... End Class with its fields and members, and the
// With block whose ".member" names read off its object.
#include "automation/script/script_error.h"
#include "automation/script/script_parser.h"
#include "common/gbk.h"

namespace velko::script {

// Finds a member by name id or adds it. A name met again gets its existing entry, and the isPublic
// passed then is ignored. The reference points into a vector, so it holds only until the next
// member is added.
ClassMember& ScriptParser::classMember(ClassDecl& decl, int nameId, const std::string& name, bool isPublic) {
  auto it = decl.memberByName.find(nameId);
  if (it != decl.memberByName.end()) return decl.members[it->second];
  ClassMember member;
  member.nameId = nameId;
  member.name = name;
  member.isPublic = isPublic;
  // Both maps store the size before the push, which is the index the new member is about to get.
  decl.memberByName[nameId] = decl.members.size();
  decl.memberByLower[gbktext::toLowerAscii(name)] = decl.members.size();
  decl.members.push_back(std::move(member));
  return decl.members.back();
}

// Class Name ... End Class: fields (Dim, Public, Private) and procedures.
void ScriptParser::parseClass(Program& program) {
  next();
  auto decl = std::make_unique<ClassDecl>();
  decl->line = peek().line;
  const Token& name = expectName();
  decl->name = name.text;
  decl->nameId = m_names.intern(name.lower);
  // Comparing ids makes the test blind to case, since ids come from the lower-case name.
  for (const auto& other : program.classes)
    if (other->nameId == decl->nameId) fail(err::NameRedefined);
  expectEndOfStatement();
  for (;;) {
    while (peek().kind == TokenKind::EndOfStatement) next();
    if (peek().kind == TokenKind::EndOfFile) fail(err::ExpectedEnd);
    if (acceptKeyword(Keyword::End)) {
      expectKeyword(Keyword::Class, err::ExpectedClass);
      expectEndOfStatement();
      break;
    }
    bool isPublic = true, isDefault = false, modifier = false;
    if (acceptKeyword(Keyword::Public)) {
      modifier = true;
      // Default is no keyword; it is recognised by its text and only straight after Public.
      if (peek().kind == TokenKind::Name && peek().lower == "default") {
        next();
        isDefault = true;
      }
    } else if (acceptKeyword(Keyword::Private)) {
      modifier = true;
      isPublic = false;
    }
    if (isKeyword(Keyword::Sub) || isKeyword(Keyword::Function) || isKeyword(Keyword::Property)) {
      parseProcedure(program, decl.get(), isPublic, isDefault);
      continue;
    }
    // Default may mark a procedure only, so a field after it is a syntax error.
    if (isDefault) fail(err::SyntaxError);
    // Public or Private already opens a field list, so Dim is asked for only when neither was
    // read. Anything else in a class body fails here.
    if (!modifier && !acceptKeyword(Keyword::Dim)) fail(err::ExpectedStatement);
    parseClassFields(*decl, isPublic);
  }
  program.classes.push_back(std::move(decl));
}

void ScriptParser::parseClassFields(ClassDecl& decl, bool isPublic) {
  do {
    const Token& name = expectName();
    int nameId = m_names.intern(name.lower);
    // This has to come before classMember, which would quietly return the existing member and turn
    // it into this field.
    if (decl.memberByName.count(nameId)) fail(err::NameRedefined);
    ClassField field;
    field.nameId = nameId;
    if (acceptPunct("(")) {
      field.isArray = true;
      if (!isPunct(")")) {
        do field.bounds.push_back(parseExpression());
        while (acceptPunct(","));
      }
      expectPunct(")", err::ExpectedCloseParen);
    }
    ClassMember& member = classMember(decl, nameId, name.text, isPublic);
    // The index is taken before the push below, so it is the place the field will have.
    member.field = static_cast<int>(decl.fields.size());
    decl.fields.push_back(std::move(field));
  } while (acceptPunct(","));
  expectEndOfStatement();
}

StmtPtr ScriptParser::parseWith() {
  auto stmt = std::make_unique<WithStmt>();
  stmt->object = parseExpression();
  expectEndOfStatement();
  // The depth rises only for the body, so the object expression still belongs to the outer block:
  // in a nested With .b, the .b is read off the outer object.
  ++m_withDepth;
  stmt->body = parseBlock(&ScriptParser::atBlockEnd);
  --m_withDepth;
  expectKeyword(Keyword::End, err::ExpectedEnd);
  expectKeyword(Keyword::With, err::ExpectedWith);
  expectEndOfStatement();
  return stmt;
}

// The start of an assignment or a call: a name, Me, or ".member" inside With.
ExprPtr ScriptParser::parseStatementHead() {
  // Outside With a leading dot goes to parseNameRef, which rejects it as a missing identifier.
  if (isKeyword(Keyword::Me) || (m_withDepth > 0 && isPunct("."))) return parseChain(parsePrimary());
  return parseChain(parseNameRef());
}

}  // namespace velko::script
