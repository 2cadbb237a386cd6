/*
 * Keeps the latest JSON per package and answers dotted paths into it. Incoming text is brought to
 * UTF-8, parsed and merged into the store; a read finds the package first, then walks the
 * remaining keys and converts the value to GBK. Outgoing messages take the reverse conversion and
 * never touch the store.
 */
#include "net/gmcp_messages.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <nlohmann/json.hpp>

#include "common/gbk.h"
#include "common/text_codec.h"

namespace velko {

using nlohmann::json;

namespace {

// Parses without throwing; a discarded value when the text is not JSON.
json parse(std::string_view utf8) {
  // Empty text counts as null, so a message without data is stored rather than refused.
  if (utf8.empty()) return json(nullptr);
  return json::parse(utf8.begin(), utf8.end(), nullptr, false);
}

// At most 9 digits, so the largest index is 999999999 and std::stoul cannot throw.
bool isIndex(std::string_view key) {
  return !key.empty() && key.size() < 10 &&
         std::all_of(key.begin(), key.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

}  // namespace

struct GmcpMessages::Store {
  std::map<std::string, json> packages;  // by lower-case name
};

GmcpMessages::GmcpMessages() : m_store(std::make_unique<Store>()) {}
// Defined here because unique_ptr needs the complete Store to delete it.
GmcpMessages::~GmcpMessages() = default;

bool GmcpMessages::received(std::string_view package, std::string_view text) {
  const std::string utf8 = IsValidUtf8(text) ? std::string(text) : gbkToUtf8(text);
  json value = parse(utf8);
  if (value.is_discarded()) return false;
  const std::string key = gbktext::toLowerAscii(package);
  auto found = m_store->packages.find(key);
  if (found == m_store->packages.end()) {
    // The limit stops new names only; packages already held are still updated when the store is
    // full.
    if (m_store->packages.size() >= maxPackages) return false;
    m_store->packages.emplace(key, std::move(value));
  } else if (found->second.is_object() && value.is_object()) {
    // The merge is one level deep: {"hp":5} over {"hp":9,"mp":3} gives {"hp":5,"mp":3}, but a
    // nested object is replaced whole.
    found->second.update(value);
  } else {
    found->second = std::move(value);
  }
  return true;
}

GmcpMessages::Reading GmcpMessages::read(std::string_view path) const {
  // The longest leading part of the path that names a package.
  const json* node = nullptr;
  std::string_view rest;
  // "Char.Vitals.hp" is tried whole, then as "Char.Vitals", which leaves "hp" in rest. The longest
  // name wins, so a package "Char" is not consulted once "Char.Vitals" exists.
  for (std::size_t end = path.size(); end != std::string_view::npos && end > 0;) {
    auto found = m_store->packages.find(gbktext::toLowerAscii(path.substr(0, end)));
    if (found != m_store->packages.end()) {
      node = &found->second;
      rest = end < path.size() ? path.substr(end + 1) : std::string_view();
      break;
    }
    end = path.rfind('.', end - 1);
  }
  Reading reading;
  if (node == nullptr) return reading;
  while (!rest.empty()) {
    const std::size_t dot = rest.find('.');
    const std::string_view key = rest.substr(0, dot);
    rest = dot == std::string_view::npos ? std::string_view() : rest.substr(dot + 1);
    if (node->is_object()) {
      // Object keys are stored in UTF-8 while scripts write GBK, so a key that is not valid UTF-8
      // is converted before the search.
      const std::string name = IsValidUtf8(key) ? std::string(key) : gbkToUtf8(key);
      auto it = node->find(name);
      // Returning here leaves the kind at Missing, which a script can tell from a key that holds
      // null.
      if (it == node->end()) return reading;
      node = &*it;
    } else if (node->is_array() && isIndex(key)) {
      const std::size_t index = std::stoul(std::string(key));
      if (index >= node->size()) return reading;
      node = &(*node)[index];
    } else {
      return reading;
    }
  }
  using Kind = Reading::Kind;
  if (node->is_null()) {
    reading.kind = Kind::Null;
  } else if (node->is_boolean()) {
    reading.kind = Kind::Boolean;
    reading.boolean = node->get<bool>();
  } else if (node->is_number()) {
    reading.kind = Kind::Number;
    reading.number = node->get<double>();
  } else if (node->is_string()) {
    reading.kind = Kind::Text;
    reading.text = utf8ToGbk(node->get_ref<const std::string&>());
  } else {
    reading.kind = Kind::Structure;
    // Compact output on one line; the replace handler keeps dump from throwing on invalid UTF-8
    // inside a string.
    reading.text = utf8ToGbk(node->dump(-1, ' ', false, json::error_handler_t::replace));
  }
  return reading;
}

std::size_t GmcpMessages::packageCount() const { return m_store->packages.size(); }

void GmcpMessages::clear() { m_store->packages.clear(); }

std::string GmcpMessages::outgoing(std::string_view package, std::string_view gbkJson) {
  const bool word = !package.empty() && std::none_of(package.begin(), package.end(), [](unsigned char c) {
    // A space would end the name early, as it separates name and data, and 0xFF is the telnet
    // command byte.
    return c <= ' ' || c == 0x7F || c == 0xFF;
  });
  if (!word) return {};
  std::string message(package);
  if (gbkJson.empty()) return message;
  const std::string utf8 = gbkToUtf8(gbkJson);
  if (parse(utf8).is_discarded()) return {};
  // The script's own text is sent, not a re-serialised value, so its spacing and key order
  // survive.
  return message + ' ' + utf8;
}

}  // namespace velko
