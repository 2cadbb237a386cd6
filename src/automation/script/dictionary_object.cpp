/*
 * Keeps the entries in a list, in the order they were added, and finds them through an index from
 * lookup key to list position. Script calls arrive at invoke with an id from memberId, and hashKey
 * turns the key argument into the index's string. List iterators survive changes to other entries,
 * so the index can store them. Every change of keys must touch both containers, or the index would
 * point at erased entries or miss live ones.
 */
#include "automation/script/dictionary_object.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "automation/script/script_error.h"
#include "automation/script/variant_ops.h"
#include "common/gbk.h"

namespace velko::script {

namespace {

struct MemberName {
  const char* name;
  int id;
};

const MemberName kMembers[] = {
    {"item", DictionaryObject::kItem},         {"add", DictionaryObject::kAdd},
    {"exists", DictionaryObject::kExists},     {"keys", DictionaryObject::kKeys},
    {"items", DictionaryObject::kItems},       {"remove", DictionaryObject::kRemove},
    {"removeall", DictionaryObject::kRemoveAll}, {"count", DictionaryObject::kCount},
    {"comparemode", DictionaryObject::kCompareMode}, {"key", DictionaryObject::kKey},
    {"hashval", DictionaryObject::kHashVal},
};

// The buckets of the original's table, which HashVal's results range over.
constexpr std::uint32_t kHashBuckets = 1201;

// FNV-1a over the lookup key, so equal keys land in the same bucket.
std::int32_t bucketOf(const std::string& hash) {
  std::uint32_t h = 2166136261u;
  // Taking the bytes as unsigned keeps those above 127 from being sign-extended, and the unsigned
  // product wraps without undefined behaviour.
  for (unsigned char c : hash) h = (h ^ c) * 16777619u;
  return static_cast<std::int32_t>(h % kHashBuckets);
}

void expectArgs(const std::vector<Variant>& args, std::size_t n) {
  if (args.size() != n) raise(err::WrongArgumentCount);
}

}  // namespace

int DictionaryObject::memberId(std::string_view lowerName) const {
  for (const MemberName& m : kMembers)
    if (lowerName == m.name) return m.id;
  return -1;
}

// Written into one buffer that keeps its capacity, so looking a key up
// allocates nothing: "s" and the text for a string (letter case folded in
// CompareMode 1), "n" and the bytes of the double for a number of any
// subtype (minus zero as zero), "o" and the address for an object.
const std::string& DictionaryObject::hashKey(const Variant& key) const {
  // Callers get a reference to this shared buffer, so a result is good only until the next hashKey
  // call; copy it if two keys are needed at once.
  std::string& out = m_keyBuffer;
  out.clear();
  switch (key.type()) {
    case VarType::Empty: out = "e"; return out;
    case VarType::Null: out = "0"; return out;
    case VarType::String:
      // The prefix keeps the kinds apart: the string "e" becomes "se" and cannot meet Empty's "e",
      // and the string "1" differs from the number 1.
      out += 's';
      if (m_compareMode == 0)
        out += key.text();
      else
        out += gbktext::toLowerAscii(key.text());
      return out;
    case VarType::Object: {
      char buf[32];
      std::snprintf(buf, sizeof buf, "o%p", static_cast<const void*>(key.objectRef().get()));
      out = buf;
      return out;
    }
    case VarType::Array: raise(err::TypeMismatch);
    default: {
      double value = toDouble(key);
      // The two zeros compare equal but differ in their bytes, which would make them two keys.
      if (value == 0) value = 0;  // minus zero is zero
      char bytes[sizeof value];
      std::memcpy(bytes, &value, sizeof value);
      out += 'n';
      out.append(bytes, sizeof bytes);
      return out;
    }
  }
}

DictionaryObject::Entries::iterator DictionaryObject::find(const Variant& key) {
  auto it = m_index.find(hashKey(key));
  return it == m_index.end() ? m_entries.end() : it->second;
}

DictionaryObject::Entries::iterator DictionaryObject::findOrAdd(const Variant& key) {
  // The reference stays good through emplace, which copies the text, because hashKey is not called
  // again in between.
  const std::string& hash = hashKey(key);
  auto it = m_index.find(hash);
  if (it != m_index.end()) return it->second;
  auto entry = m_entries.insert(m_entries.end(), Entry{key, Variant()});
  m_index.emplace(hash, entry);
  return entry;
}

Variant DictionaryObject::array(bool keys) const {
  auto out = std::make_shared<ScriptArray>();
  out->items.reserve(m_entries.size());
  for (const Entry& e : m_entries) out->items.push_back(keys ? e.key : e.value);
  // The upper bound is the last index: three entries give 2, an empty dictionary gives -1.
  out->upper = {static_cast<std::int32_t>(out->items.size()) - 1};
  return Variant::array(std::move(out));
}

bool DictionaryObject::enumerate(std::vector<Variant>& items) const {
  // The keys are copied out, so later changes to the dictionary do not alter a list already handed
  // over.
  for (const Entry& e : m_entries) items.push_back(e.key);
  return true;
}

Variant DictionaryObject::invoke(int id, InvokeKind kind, std::vector<Variant>& args) {
  const bool put = kind == InvokeKind::Put;
  switch (id) {
    case kItem:
      if (put) {
        expectArgs(args, 2);
        // For an assignment the key comes first and the new value last. An existing entry keeps
        // its place in the order.
        findOrAdd(args[0])->value = std::move(args[1]);
        return Variant();
      }
      expectArgs(args, 1);
      return findOrAdd(args[0])->value;
    case kAdd: {
      expectArgs(args, 2);
      const std::string& hash = hashKey(args[0]);
      // Unlike assigning to Item, adding a key twice is an error, raised before either container
      // changes.
      if (m_index.count(hash)) raise(err::KeyExists);
      auto entry = m_entries.insert(m_entries.end(), Entry{args[0], std::move(args[1])});
      m_index.emplace(hash, entry);
      return Variant();
    }
    case kExists: expectArgs(args, 1); return Variant::boolean(find(args[0]) != m_entries.end());
    case kKeys: return array(true);
    case kItems: return array(false);
    case kRemove: {
      expectArgs(args, 1);
      auto it = m_index.find(hashKey(args[0]));
      if (it == m_index.end()) raise(err::ElementNotFound);
      // The list entry goes first, since its position is read from the index element that the next
      // line destroys.
      m_entries.erase(it->second);
      m_index.erase(it);
      return Variant();
    }
    case kRemoveAll:
      // The compare mode is kept, but with no entries left it may now be changed.
      m_index.clear();
      m_entries.clear();
      return Variant();
    case kCount: return Variant::longValue(static_cast<std::int32_t>(m_entries.size()));
    case kCompareMode:
      if (!put) return Variant::longValue(m_compareMode);
      expectArgs(args, 1);
      // Only an empty dictionary may change how it compares.
      if (!m_entries.empty()) raise(err::InvalidCall);
      {
        std::int32_t mode = toLong(args[0]);
        if (mode < 0) raise(err::InvalidCall);
        // Any positive mode is stored as 1, so 2 reads back as 1. Keys already indexed under
        // another mode would no longer be found, hence the check for emptiness above.
        m_compareMode = mode == 0 ? 0 : 1;
      }
      return Variant();
    case kKey: {
      // d.Key(old) = new renames a key.
      if (!put) raise(err::NoSuchMember);
      expectArgs(args, 2);
      auto it = m_index.find(hashKey(args[0]));
      if (it == m_index.end()) raise(err::ElementNotFound);
      std::string renamed = hashKey(args[1]);
      // A new key with the same lookup key is allowed: under CompareMode 1, renaming "A" to "a"
      // just changes the stored spelling.
      if (renamed != it->first && m_index.count(renamed)) raise(err::KeyExists);
      // The position is saved before the index element is erased. The entry stays where it is in
      // the list, so renaming keeps its order and value.
      Entries::iterator entry = it->second;
      m_index.erase(it);
      entry->key = args[1];
      m_index.emplace(std::move(renamed), entry);
      return Variant();
    }
    case kHashVal:
      if (put) raise(err::IllegalAssignment);
      expectArgs(args, 1);
      return Variant::longValue(bucketOf(hashKey(args[0])));
    default: raise(err::NoSuchMember);
  }
}

}  // namespace velko::script
