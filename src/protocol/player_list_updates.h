#pragma once
// What a chat window changes in the player lists: a received message puts
// its sender into the history list, "加入HOT列表" puts the sender into the
// HOT list.

#include <string>

namespace velko {

class PlayerListUpdates {
 public:
  virtual ~PlayerListUpdates() = default;
  // "name=%s;id=%s;" unless that very record is there.
  virtual void AddHistoryEntry(const std::string& name, const std::string& id) = 0;
  // "name=%s;icon=%05d;" unless a HOT record of that name is there.
  virtual void AddHotPlayer(const std::string& name, int number) = 0;
};

}  // namespace velko
