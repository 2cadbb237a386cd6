#include "automation/script/object_factory.h"

#include <string>

#include "automation/script/dictionary_object.h"
#include "common/gbk.h"

namespace velko::script {

std::shared_ptr<ScriptObject> createObjectByProgId(std::string_view progId, BuiltinServices& services) {
  std::string id = gbktext::toLowerAscii(progId);
  (void)services;
  if (id == "scripting.dictionary") return std::make_shared<DictionaryObject>();
  return nullptr;
}

std::shared_ptr<ScriptObject> createBuiltinClass(std::string_view lowerName, BuiltinServices& services) {
  (void)lowerName;
  (void)services;
  return nullptr;
}

}  // namespace velko::script
