#pragma once
// The Err object: the last error caught under On Error Resume Next, and
// Err.Raise to throw one of the script's own.

#include <string>

#include "automation/script/script_object.h"
#include "automation/script/variant.h"

namespace velko::script {

struct ScriptError;

class ErrObject : public ScriptObject {
 public:
  std::string typeName() const override { return "Object"; }
  bool mayWait() const override { return false; }
  int memberId(std::string_view lowerName) const override;
  Variant invoke(int id, InvokeKind kind, std::vector<Variant>& args) override;

  void record(const ScriptError& error);
  void clear();
  int number() const { return m_number; }
  const std::string& description() const { return m_description; }

 private:
  int m_number = 0;
  std::string m_description;
  std::string m_source;
};

}  // namespace velko::script
