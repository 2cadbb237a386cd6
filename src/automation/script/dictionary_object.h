#pragma once
// Scripting.Dictionary: keys and values in the order they were added. Item is
// the default member; reading a key that is not there adds it (Empty), as the
// original does. CompareMode 1 folds ASCII letter case of string keys.
// HashVal gives the bucket a key falls in (0 to 1200), the same for every
// two keys the dictionary takes as one.

#include <list>
#include <string>
#include <unordered_map>
#include <vector>

#include "automation/script/script_object.h"
#include "automation/script/variant.h"

namespace velko::script {

class DictionaryObject : public ScriptObject {
 public:
  enum MemberId { kItem = 0, kAdd, kExists, kKeys, kItems, kRemove, kRemoveAll, kCount, kCompareMode, kKey, kHashVal };

  std::string typeName() const override { return "Dictionary"; }
  int memberId(std::string_view lowerName) const override;
  Variant invoke(int id, InvokeKind kind, std::vector<Variant>& args) override;
  bool enumerate(std::vector<Variant>& items) const override;
  bool takesObjectArguments() const override { return true; }
  bool mayWait() const override { return false; }

 private:
  struct Entry {
    Variant key;
    Variant value;
  };
  using Entries = std::list<Entry>;

  // The lookup key of a value: numbers of any subtype are one key, strings
  // another; an object is its identity.
  const std::string& hashKey(const Variant& key) const;
  Entries::iterator find(const Variant& key);
  Entries::iterator findOrAdd(const Variant& key);
  Variant array(bool keys) const;

  Entries m_entries;
  std::unordered_map<std::string, Entries::iterator> m_index;
  int m_compareMode = 0;
  mutable std::string m_keyBuffer;  // what hashKey wrote last
};

}  // namespace velko::script
