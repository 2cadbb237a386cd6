/*
 * Manages by hand the lifetime of the string, array or object that a Variant keeps in its union,
 * and computes array offsets and sizes. The rule throughout is that m_type names the one live
 * union member, so a payload is destroyed under its old type and constructed under its new one.
 * Copying an array shares its storage; writableArray separates it before a write.
 */
#include "automation/script/variant.h"

#include <limits>
#include <new>

#include "automation/script/script_error.h"

namespace velko::script {

namespace {
// A script may hold this many array elements at once; beyond it Dim and ReDim
// report "内存不够" instead of letting the allocator take the client down.
constexpr std::size_t kMaxArrayElements = 4'000'000;
}  // namespace

Variant& Variant::copyAssign(const Variant& other) {
  if (this == &other) return *this;
  // Through a copy: the old value may own the new one (x = x(0) of an array).
  Variant copy(other);
  return *this = std::move(copy);
}

Variant& Variant::moveAssign(Variant&& other) noexcept {
  // Without this test the value would be moved into old and then rebuilt from its own destroyed
  // storage.
  if (this == &other) return *this;
  // Both sides already have a live string, so a plain string move will do and nothing is destroyed
  // or constructed.
  if (m_type == VarType::String && other.m_type == VarType::String) {
    m_text = std::move(other.m_text);
    m_int = other.m_int;
    m_double = other.m_double;
    return *this;
  }
  // The old payload goes last: releasing an object may run code that reads
  // this variable, which by then holds its new value.
  Variant old(std::move(*this));
  // Moving out leaves an emptied but still live member. It has to be destroyed while m_type still
  // names it, before the next line changes the type.
  if (hasPayload()) destroyPayload();
  m_type = other.m_type;
  m_int = other.m_int;
  m_double = other.m_double;
  if (hasPayload()) movePayload(std::move(other));
  return *this;
}

// The caller has set m_type and the union is still raw memory, hence placement new instead of
// assignment. The default case stands for Object, since callers check hasPayload first. An Array
// copies the pointer, not the elements.
void Variant::copyPayload(const Variant& other) {
  switch (m_type) {
    case VarType::String: new (&m_text) std::string(other.m_text); break;
    case VarType::Array: new (&m_array) std::shared_ptr<ScriptArray>(other.m_array); break;
    default: new (&m_object) std::shared_ptr<ScriptObject>(other.m_object); break;
  }
}

// The moved-from value keeps its type with an empty payload, as a moved
// std::string or shared_ptr would be.
void Variant::movePayload(Variant&& other) noexcept {
  switch (m_type) {
    case VarType::String: new (&m_text) std::string(std::move(other.m_text)); break;
    case VarType::Array: new (&m_array) std::shared_ptr<ScriptArray>(std::move(other.m_array)); break;
    default: new (&m_object) std::shared_ptr<ScriptObject>(std::move(other.m_object)); break;
  }
}

void Variant::destroyPayload() noexcept {
  switch (m_type) {
    case VarType::String: m_text.~basic_string(); break;
    case VarType::Array: m_array.~shared_ptr(); break;
    default: m_object.~shared_ptr(); break;
  }
}

// text() returns a reference, so a value of another type needs a lasting empty string to refer to;
// noObject and noArray serve the same end.
const std::string& Variant::emptyText() {
  static const std::string kEmpty;
  return kEmpty;
}

const std::shared_ptr<ScriptObject>& Variant::noObject() {
  static const std::shared_ptr<ScriptObject> kNone;
  return kNone;
}

const std::shared_ptr<ScriptArray>& Variant::noArray() {
  static const std::shared_ptr<ScriptArray> kNone;
  return kNone;
}

std::string& Variant::becomeText() {
  *this = string(std::string());
  return m_text;
}

Variant Variant::null() { return ofInt(VarType::Null, 0); }

// 32767 gives an Integer, 32768 a Long and 2147483648 a Double, which may round values beyond
// 2^53.
Variant Variant::integral(std::int64_t value) {
  if (value >= std::numeric_limits<std::int16_t>::min() && value <= std::numeric_limits<std::int16_t>::max())
    return integer(static_cast<std::int16_t>(value));
  if (value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max())
    return longValue(static_cast<std::int32_t>(value));
  return number(static_cast<double>(value));
}

Variant Variant::byteValue(std::uint8_t value) { return ofInt(VarType::Byte, value); }

Variant Variant::single(float value) { return ofDouble(VarType::Single, value); }

Variant Variant::currency(double value) { return ofDouble(VarType::Currency, value); }

Variant Variant::date(double serial) { return ofDouble(VarType::Date, serial); }

// v starts as Empty with no live union member, so the string is constructed in place.
Variant Variant::string(std::string text) {
  Variant v;
  v.m_type = VarType::String;
  new (&v.m_text) std::string(std::move(text));
  return v;
}

Variant Variant::object(std::shared_ptr<ScriptObject> object) {
  Variant v;
  v.m_type = VarType::Object;
  new (&v.m_object) std::shared_ptr<ScriptObject>(std::move(object));
  return v;
}

// Nothing is an Object with a null pointer, unlike Empty. It still counts as a payload, and its
// null shared_ptr is destroyed like any other.
Variant Variant::nothing() { return object(nullptr); }

Variant Variant::array(std::shared_ptr<ScriptArray> array) {
  Variant v;
  v.m_type = VarType::Array;
  new (&v.m_array) std::shared_ptr<ScriptArray>(std::move(array));
  return v;
}

Variant Variant::missing() { return ofInt(VarType::Error, 0); }

bool Variant::isNumberLike() const {
  switch (m_type) {
    case VarType::Empty:
    case VarType::Boolean:
    case VarType::Integer:
    case VarType::Long:
    case VarType::Byte:
    case VarType::Single:
    case VarType::Double:
    case VarType::Currency:
    case VarType::Date:
      return true;
    default:
      return false;
  }
}

ScriptArray& Variant::writableArray() {
  if (m_type != VarType::Array) raise(err::TypeMismatch);
  // Another Variant holds the same array, so this one takes its own copy before the write. Arrays
  // nested in its items stay shared until they are written in turn.
  if (m_array.use_count() > 1) m_array = std::make_shared<ScriptArray>(*m_array);
  return *m_array;
}

// Turns subscripts into a position in items, with the last subscript running fastest. Upper bounds
// are inclusive, so a dimension holds upper + 1 elements. For Dim a(2, 3), a(1, 2) gives 1 after
// the first round and 1 * 4 + 2 = 6 after the second.
std::size_t ScriptArray::offsetOf(const std::int32_t* index, std::size_t count) const {
  // One dimension, the usual array.
  if (count == 1 && upper.size() == 1) {
    if (index[0] < 0 || index[0] > upper[0]) raise(err::SubscriptOutOfRange);
    return static_cast<std::size_t>(index[0]);
  }
  // Dim a() has no dimensions yet: a() names no element.
  if (upper.empty() || count != upper.size()) raise(err::SubscriptOutOfRange);
  std::size_t offset = 0;
  for (std::size_t d = 0; d < upper.size(); ++d) {
    if (index[d] < 0 || index[d] > upper[d]) raise(err::SubscriptOutOfRange);
    offset = offset * static_cast<std::size_t>(upper[d] + 1) + static_cast<std::size_t>(index[d]);
  }
  return offset;
}

std::size_t ScriptArray::checkedCount(const std::vector<std::int32_t>& upper) {
  std::size_t count = 1;
  for (std::int32_t u : upper) {
    // A bound of -1 is allowed and makes the count 0, an empty array.
    if (u < -1) raise(err::SubscriptOutOfRange);
    count *= static_cast<std::size_t>(u + 1);
    // Tested after each dimension. Bounds (1999, 1999) give exactly 4,000,000 and pass; (1999,
    // 2000) give 4,002,000 and raise the error.
    if (count > kMaxArrayElements) raise(err::OutOfMemory);
  }
  return count;
}

}  // namespace velko::script
