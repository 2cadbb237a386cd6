/*
 * Turns typed text such as "Sword 2" into a lower-case name and an ordinal, and finds the item it
 * means in a list of ids.
 */
#include "targets.h"

#include <charconv>

#include "common/gbk.h"

namespace velko::demo {

bool TargetName::names(std::string_view thingId, std::string_view chineseName) const {
  // An empty target matches nothing.
  return !id.empty() && (id == thingId || id == chineseName);
}

TargetName parseTarget(std::string_view text) {
  TargetName target;
  std::string lower = gbktext::toLowerAscii(text);
  std::size_t space = lower.rfind(' ');
  if (space != std::string::npos) {
    std::string_view number = std::string_view(lower).substr(space + 1);
    int n = 0;
    auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), n);
    // Only a whole positive number counts: "sword 2" asks for the second sword, while "sword 0"
    // and "sword 2x" stay names.
    if (ec == std::errc() && end == number.data() + number.size() && n > 0) {
      target.ordinal = n;
      lower.resize(space);
    }
  }
  std::size_t last = lower.find_last_not_of(' ');
  lower.resize(last == std::string::npos ? 0 : last + 1);
  target.id = lower;
  return target;
}

// Counts from the end: in sword, shield, sword, "sword 2" gives index 0. Ids without a known kind
// are skipped.
int findThing(const World& world, const std::vector<std::string>& ids, const TargetName& target) {
  int seen = 0;
  for (std::size_t i = ids.size(); i-- > 0;) {
    const ItemKind* kind = world.itemKind(ids[i]);
    if (kind && target.names(kind->id, kind->name) && ++seen == target.ordinal) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace velko::demo
