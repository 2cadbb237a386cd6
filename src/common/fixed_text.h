#pragma once
// A text held within a fixed width of N bytes, NUL included: at most N-1 bytes,
// cut at a character boundary so no GBK character is ever split.

#include <cstddef>
#include <string>
#include <string_view>

#include "common/gbk.h"

namespace velko {

template <std::size_t N>
class FixedText {
 public:
  static constexpr std::size_t width = N;
  static constexpr std::size_t capacity = N - 1;

  FixedText() = default;
  FixedText(std::string_view text) { set(text); }  // NOLINT: converts like the text it holds

  // Returns false when the text did not fit and was cut.
  bool set(std::string_view text) {
    m_text = gbktext::truncate(text, capacity);
    return m_text.size() == text.size();
  }
  static bool fits(std::string_view text) { return text.size() <= capacity; }

  const std::string& str() const { return m_text; }
  const char* c_str() const { return m_text.c_str(); }
  bool empty() const { return m_text.empty(); }
  std::size_t size() const { return m_text.size(); }
  operator const std::string&() const { return m_text; }  // NOLINT
  FixedText& operator=(std::string_view text) {
    set(text);
    return *this;
  }
  bool operator==(std::string_view other) const { return m_text == other; }

 private:
  std::string m_text;
};

}  // namespace velko
