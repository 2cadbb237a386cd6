#include "automation/script/variant.h"

#include <limits>

#include "automation/script/script_error.h"

namespace velko::script {

namespace {
// A script may hold this many array elements at once; beyond it Dim and ReDim
// report "内存不够" instead of letting the allocator take the client down.
constexpr std::size_t kMaxArrayElements = 4'000'000;
}  // namespace

Variant Variant::null() {
  Variant v;
  v.m_type = VarType::Null;
  return v;
}

Variant Variant::boolean(bool value) {
  Variant v;
  v.m_type = VarType::Boolean;
  v.m_int = value ? -1 : 0;
  return v;
}

Variant Variant::integer(std::int16_t value) {
  Variant v;
  v.m_type = VarType::Integer;
  v.m_int = value;
  return v;
}

Variant Variant::longValue(std::int32_t value) {
  Variant v;
  v.m_type = VarType::Long;
  v.m_int = value;
  return v;
}

Variant Variant::integral(std::int64_t value) {
  if (value >= std::numeric_limits<std::int16_t>::min() && value <= std::numeric_limits<std::int16_t>::max())
    return integer(static_cast<std::int16_t>(value));
  if (value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max())
    return longValue(static_cast<std::int32_t>(value));
  return number(static_cast<double>(value));
}

Variant Variant::number(double value) {
  Variant v;
  v.m_type = VarType::Double;
  v.m_double = value;
  return v;
}

Variant Variant::byteValue(std::uint8_t value) {
  Variant v;
  v.m_type = VarType::Byte;
  v.m_int = value;
  return v;
}

Variant Variant::single(float value) {
  Variant v;
  v.m_type = VarType::Single;
  v.m_double = value;
  return v;
}

Variant Variant::currency(double value) {
  Variant v;
  v.m_type = VarType::Currency;
  v.m_double = value;
  return v;
}

Variant Variant::date(double serial) {
  Variant v;
  v.m_type = VarType::Date;
  v.m_double = serial;
  return v;
}

Variant Variant::string(std::string text) {
  Variant v;
  v.m_type = VarType::String;
  v.m_text = std::move(text);
  return v;
}

Variant Variant::object(std::shared_ptr<ScriptObject> object) {
  Variant v;
  v.m_type = VarType::Object;
  v.m_object = std::move(object);
  return v;
}

Variant Variant::nothing() { return object(nullptr); }

Variant Variant::array(std::shared_ptr<ScriptArray> array) {
  Variant v;
  v.m_type = VarType::Array;
  v.m_array = std::move(array);
  return v;
}

Variant Variant::missing() {
  Variant v;
  v.m_type = VarType::Error;
  return v;
}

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
  if (m_array.use_count() > 1) m_array = std::make_shared<ScriptArray>(*m_array);
  return *m_array;
}

std::size_t ScriptArray::offsetOf(const std::vector<std::int32_t>& index) const {
  // Dim a() has no dimensions yet: a() names no element.
  if (upper.empty() || index.size() != upper.size()) raise(err::SubscriptOutOfRange);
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
    if (u < -1) raise(err::SubscriptOutOfRange);
    count *= static_cast<std::size_t>(u + 1);
    if (count > kMaxArrayElements) raise(err::OutOfMemory);
  }
  return count;
}

}  // namespace velko::script
