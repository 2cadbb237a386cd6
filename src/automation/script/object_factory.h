#pragma once
// The objects a script can make without declaring them: CreateObject's
// ProgIDs and the classes New knows (New RegExp).

#include <memory>
#include <string_view>

#include "automation/script/builtin_table.h"
#include "automation/script/script_object.h"

namespace velko::script {

// Null for a ProgID the engine does not have (CreateObject then raises 429).
std::shared_ptr<ScriptObject> createObjectByProgId(std::string_view progId, BuiltinServices& services);
// Null unless lowerName is a class the engine has built in.
std::shared_ptr<ScriptObject> createBuiltinClass(std::string_view lowerName, BuiltinServices& services);

}  // namespace velko::script
