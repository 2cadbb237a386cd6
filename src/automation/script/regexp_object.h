#pragma once
// VBScript.RegExp (and New RegExp) on PCRE2. Texts are GBK bytes: the
// pattern is matched on bytes, with "." widened to one whole double-byte
// character and a match kept only when it starts on a character boundary.
// FirstIndex and Length count characters, as Len and Mid do.
// Replace takes a text with $1, $& ... or an object to call for each match
// (GetRef("F")): F(match, submatch1 ... submatchN, position, source) gives
// what the match becomes.

#include <memory>
#include <string>
#include <vector>

#include "automation/script/builtin_table.h"
#include "automation/script/script_object.h"
#include "automation/script/variant.h"

namespace velko::script {

struct CompiledPattern;

class RegExpObject : public ScriptObject {
 public:
  enum MemberId { kPattern = 1, kIgnoreCase, kGlobal, kMultiline, kTest, kReplace, kExecute };

  explicit RegExpObject(const BuiltinServices& services);
  ~RegExpObject() override;

  std::string typeName() const override { return "IRegExp2"; }
  int memberId(std::string_view lowerName) const override;
  Variant invoke(int id, InvokeKind kind, std::vector<Variant>& args) override;
  // Replace's second argument may be a procedure reference; every other
  // argument object stands for its default value.
  bool takesObjectArguments() const override { return true; }

  struct Found {
    std::size_t start = 0, end = 0;  // bytes
    std::vector<std::pair<std::size_t, std::size_t>> groups;  // npos start: the group took no part
  };
  // Every match (only the first unless Global), in order.
  std::vector<Found> matches(const std::string& text, bool all);

 private:
  const CompiledPattern& compiled();
  std::string replace(const std::string& text, const std::string& with);
  std::string replace(const std::string& text, ScriptObject& function);

  const BuiltinServices& m_services;
  std::string m_pattern;
  bool m_ignoreCase = false, m_global = false, m_multiline = false;
  std::unique_ptr<CompiledPattern> m_compiled;
};

// VBScript's pattern written for PCRE2 on GBK bytes.
std::string translatePattern(const std::string& pattern);

}  // namespace velko::script
