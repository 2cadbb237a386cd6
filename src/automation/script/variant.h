#pragma once
// VBScript's Variant: the one value type of the interpreter. Arrays are values
// (assignment copies them), shared until one copy is written; objects are
// references.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "automation/script/script_object.h"

namespace velko::script {

// The VarType codes a script sees.
enum class VarType : std::uint16_t {
  Empty = 0,
  Null = 1,
  Integer = 2,
  Long = 3,
  Single = 4,
  Double = 5,
  Currency = 6,
  Date = 7,
  String = 8,
  Object = 9,
  Error = 10,  // only as an omitted argument, as VBScript passes one
  Boolean = 11,
  Byte = 17,
  Array = 8204,  // vbArray + vbVariant
};

struct ScriptArray;

class Variant {
 public:
  Variant() {}
  [[gnu::always_inline]] ~Variant() {
    if (hasPayload()) destroyPayload();
  }
  Variant(const Variant& other) : m_type(other.m_type), m_int(other.m_int), m_double(other.m_double) {
    if (hasPayload()) copyPayload(other);
  }
  [[gnu::always_inline]] Variant(Variant&& other) noexcept : m_type(other.m_type), m_int(other.m_int), m_double(other.m_double) {
    if (hasPayload()) movePayload(std::move(other));
  }
  [[gnu::always_inline]] Variant& operator=(const Variant& other) {
    if (hasPayload() || other.hasPayload()) return copyAssign(other);
    copyScalars(other);
    return *this;
  }
  [[gnu::always_inline]] Variant& operator=(Variant&& other) noexcept {
    if (hasPayload() || other.hasPayload()) return moveAssign(std::move(other));
    copyScalars(other);
    return *this;
  }
  // Becomes an Integer or a Long, in place when it holds a number.
  [[gnu::always_inline]] void assignInteger(VarType type, std::int32_t value) {
    if (hasPayload()) destroyPayload();
    m_type = type;
    m_int = value;
    m_double = 0;
  }
  // Back to Empty, freeing what it held.
  [[gnu::always_inline]] void reset() noexcept {
    if (hasPayload()) destroyPayload();
    m_type = VarType::Empty;
    m_int = 0;
    m_double = 0;
  }

  static Variant null();
  static Variant boolean(bool value);
  static Variant integer(std::int16_t value);
  static Variant longValue(std::int32_t value);
  // Integer when it fits 16 bits, Long when it fits 32, Double beyond.
  static Variant integral(std::int64_t value);
  static Variant number(double value);
  static Variant byteValue(std::uint8_t value);
  // A Single holds a float's precision; a Currency a value to 4 decimals.
  static Variant single(float value);
  static Variant currency(double value);
  static Variant date(double serial);
  static Variant string(std::string text);
  static Variant object(std::shared_ptr<ScriptObject> object);
  static Variant nothing();
  static Variant array(std::shared_ptr<ScriptArray> array);
  // The value of an argument left out of a call: Foo 1, , 3.
  static Variant missing();

  VarType type() const { return m_type; }
  bool isEmpty() const { return m_type == VarType::Empty; }
  bool isNull() const { return m_type == VarType::Null; }
  bool isString() const { return m_type == VarType::String; }
  bool isObject() const { return m_type == VarType::Object; }
  bool isArray() const { return m_type == VarType::Array; }
  bool isMissing() const { return m_type == VarType::Error; }
  bool isNothing() const { return m_type == VarType::Object && !m_object; }
  // Empty, Boolean, Byte, Integer, Long, Single, Double, Currency and Date
  // take part in arithmetic as numbers.
  bool isNumberLike() const;

  // Raw payloads; valid only for the matching type (intValue: Boolean,
  // Byte, Integer, Long; doubleValue: Single, Double, Currency, Date).
  std::int32_t intValue() const { return m_int; }
  double doubleValue() const { return m_double; }
  bool boolValue() const { return m_int != 0; }
  // Empty (or null) for a value of another type.
  const std::string& text() const { return m_type == VarType::String ? m_text : emptyText(); }
  // The text for appending in place; a value of another type becomes "".
  std::string& mutableText() { return m_type == VarType::String ? m_text : becomeText(); }
  const std::shared_ptr<ScriptObject>& objectRef() const {
    return m_type == VarType::Object ? m_object : noObject();
  }
  const std::shared_ptr<ScriptArray>& arrayRef() const { return m_type == VarType::Array ? m_array : noArray(); }
  // The array for writing: unshared first, so other copies keep their values.
  ScriptArray& writableArray();

 private:
  // Only a String, an Array and an Object own something: the one member of
  // the union their type names. Numbers copy as plain bytes.
  // One compare for the numbers, the types met most: every owning type
  // has a code of 8 or more.
  bool hasPayload() const {
    return m_type >= VarType::String &&
           (m_type == VarType::String || m_type == VarType::Object || m_type == VarType::Array);
  }
  void copyScalars(const Variant& other) {
    m_type = other.m_type;
    m_int = other.m_int;
    m_double = other.m_double;
  }
  // A number of the given type, held in m_int or in m_double.
  static Variant ofInt(VarType type, std::int32_t value) {
    Variant v;
    v.m_type = type;
    v.m_int = value;
    return v;
  }
  static Variant ofDouble(VarType type, double value) {
    Variant v;
    v.m_type = type;
    v.m_double = value;
    return v;
  }
  std::string& becomeText();
  Variant& copyAssign(const Variant& other);
  Variant& moveAssign(Variant&& other) noexcept;
  void copyPayload(const Variant& other);
  void movePayload(Variant&& other) noexcept;
  void destroyPayload() noexcept;
  static const std::string& emptyText();
  static const std::shared_ptr<ScriptObject>& noObject();
  static const std::shared_ptr<ScriptArray>& noArray();

  VarType m_type = VarType::Empty;
  std::int32_t m_int = 0;
  double m_double = 0;
  union {
    std::string m_text;
    std::shared_ptr<ScriptArray> m_array;
    std::shared_ptr<ScriptObject> m_object;
  };
};

// The factories of the types arithmetic makes most, inline for the
// interpreter's fast paths.
inline Variant Variant::boolean(bool value) { return ofInt(VarType::Boolean, value ? -1 : 0); }
inline Variant Variant::integer(std::int16_t value) { return ofInt(VarType::Integer, value); }
inline Variant Variant::longValue(std::int32_t value) { return ofInt(VarType::Long, value); }
inline Variant Variant::number(double value) { return ofDouble(VarType::Double, value); }

// The subscripts of one element, a(i, j): up to four held in place, so that
// reading or writing an element allocates nothing.
class IndexList {
 public:
  void push_back(std::int32_t value) {
    if (m_count < kInline) {
      m_inline[m_count++] = value;
      return;
    }
    if (m_count == kInline) m_more.assign(m_inline, m_inline + kInline);
    m_more.push_back(value);
    ++m_count;
  }
  std::size_t size() const { return m_count; }
  const std::int32_t* data() const { return m_count <= kInline ? m_inline : m_more.data(); }

 private:
  static constexpr std::size_t kInline = 4;
  std::int32_t m_inline[kInline] = {};
  std::size_t m_count = 0;
  std::vector<std::int32_t> m_more;
};

// An array of one or more dimensions, lower bounds 0. A dimension of upper
// bound -1 is empty (Array() and Split("")).
struct ScriptArray {
  std::vector<std::int32_t> upper;
  std::vector<Variant> items;
  bool fixedSize = false;  // Dim a(5): ReDim refuses it

  // Index of an element; throws ScriptError 9 when out of range.
  std::size_t offsetOf(const std::vector<std::int32_t>& index) const { return offsetOf(index.data(), index.size()); }
  std::size_t offsetOf(const IndexList& index) const { return offsetOf(index.data(), index.size()); }
  std::size_t offsetOf(const std::int32_t* index, std::size_t count) const;
  // Throws 7 when the element count is beyond what a script may allocate.
  static std::size_t checkedCount(const std::vector<std::int32_t>& upper);
};

}  // namespace velko::script
