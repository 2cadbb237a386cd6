#pragma once
// What the interpreter asks of an object a script can reach by name (MudHost,
// Err, test objects). Members are looked up by their lower-cased ASCII name;
// id 0 is the default member, -1 means there is no such member.

#include <string>
#include <string_view>
#include <vector>

namespace velko::script {

class Variant;

// Get covers reading a property and calling a method, as a dispatch call with
// both flags does; Put is the left side of an assignment.
enum class InvokeKind { Get, Put };

class ScriptObject {
 public:
  virtual ~ScriptObject() = default;
  virtual std::string typeName() const = 0;
  virtual int memberId(std::string_view lowerName) const = 0;
  // For Put the new value is the last argument. Failures are thrown as
  // ScriptError; the engine catches them at its boundary.
  virtual Variant invoke(int id, InvokeKind kind, std::vector<Variant>& args) = 0;
  // True when the arguments of its members may be objects (a Dictionary's
  // values); others get an object argument's default value.
  virtual bool takesObjectArguments() const { return false; }
  // True when a call of a member may wait (a host object's call): the
  // interpreter looks at the clock after it. Objects that only compute say
  // false.
  virtual bool mayWait() const { return true; }
  // A collection lists what For Each walks and answers true; others false.
  virtual bool enumerate(std::vector<Variant>& items) const {
    (void)items;
    return false;
  }
};

}  // namespace velko::script
