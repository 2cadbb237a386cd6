#pragma once
// Names of things and people as players type them: an id, optionally followed
// by a number ("sword 2"). The number counts from the newest thing of that id,
// as the client numbers the entries of its lists. The Chinese name serves as
// well as the id: the client sends the whole text of an entry that has no id
// in brackets.

#include <string>
#include <string_view>
#include <vector>

#include "world.h"

namespace velko::demo {

struct TargetName {
  std::string id;  // lower-case ASCII; a Chinese name as typed
  int ordinal = 1;

  bool names(std::string_view thingId, std::string_view chineseName) const;
};

TargetName parseTarget(std::string_view text);
// Index into ids (oldest first, ids of the world's things) of the thing the
// name means, or -1.
int findThing(const World& world, const std::vector<std::string>& ids, const TargetName& target);

}  // namespace velko::demo
