#pragma once
// Names of things as players type them: an id, optionally followed by a
// number ("sword 2"). The number counts from the newest thing of that id, as
// the client numbers the entries of its lists.

#include <string>
#include <string_view>
#include <vector>

namespace velko::demo {

struct TargetName {
  std::string id;
  int ordinal = 1;
};

TargetName parseTarget(std::string_view text);
// Index into ids (oldest first) of the thing the name means, or -1.
int findThing(const std::vector<std::string>& ids, const TargetName& target);

}  // namespace velko::demo
