#pragma once
// Opening a chat window for writing to a player.

#include <string>

namespace velko {

class ChatOpener {
 public:
  virtual ~ChatOpener() = default;
  // record: "name=<name>;ID=<id>;icon=<n>;string=;" (GBK), the addressee.
  virtual void openChat(const std::string& record) = 0;
};

}  // namespace velko
