#pragma once
// Who plays where, as the tray tip and the exit question name it (GBK).

#include <string>

namespace velko {

class LoginIdentity {
 public:
  virtual ~LoginIdentity() = default;
  virtual std::string loginName() const = 0;
  virtual std::string serverAddress() const = 0;
};

}  // namespace velko
