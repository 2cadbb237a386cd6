#pragma once
// Whether a player of that exact name is in the online-player list.

#include <string>

namespace velko {

class OnlinePlayerLookup {
 public:
  virtual ~OnlinePlayerLookup() = default;
  virtual bool isOnline(const std::string& name) const = 0;
};

}  // namespace velko
