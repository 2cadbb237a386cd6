/*
 * Makes a new built-in object from the name a script gives. A ProgID is folded to lower case here,
 * while a class name must arrive already folded or it will not match. An unknown name gives null,
 * which the caller has to test for.
 */
#include "automation/script/object_factory.h"

#include <string>

#include "automation/script/dictionary_object.h"
#include "automation/script/file_system_object.h"
#include "automation/script/regexp_object.h"
#include "common/gbk.h"

namespace velko::script {

std::shared_ptr<ScriptObject> createObjectByProgId(std::string_view progId, BuiltinServices& services) {
  std::string id = gbktext::toLowerAscii(progId);
  if (id == "scripting.dictionary") return std::make_shared<DictionaryObject>();
  if (id == "vbscript.regexp") return std::make_shared<RegExpObject>(services);
  if (id == "scripting.filesystemobject") return std::make_shared<FileSystemObject>(services.programFolder);
  return nullptr;
}

std::shared_ptr<ScriptObject> createBuiltinClass(std::string_view lowerName, BuiltinServices& services) {
  if (lowerName == "regexp") return std::make_shared<RegExpObject>(services);
  return nullptr;
}

}  // namespace velko::script
