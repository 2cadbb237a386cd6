#pragma once
// The desktop's secret store, where there is one: secrets kept by name,
// outside the program's files. Every call may find no store answering (no
// session, no service, a locked or hanging one); that is a value, not an
// error, and the caller keeps its own fallback.

#include <optional>
#include <string>

namespace velko {

class SecretStore {
 public:
  virtual ~SecretStore() = default;
  // True when a store took the secret.
  virtual bool storeSecret(const std::string& name, const std::string& secret) = 0;
  // The secret, or nothing when no store answers or it holds none by that name.
  virtual std::optional<std::string> loadSecret(const std::string& name) = 0;
  // True when a store answered and holds no secret by that name any more.
  virtual bool removeSecret(const std::string& name) = 0;
};

// A store that never answers: for callers that have no secret store to offer.
class NoSecretStore final : public SecretStore {
 public:
  bool storeSecret(const std::string&, const std::string&) override { return false; }
  std::optional<std::string> loadSecret(const std::string&) override { return std::nullopt; }
  bool removeSecret(const std::string&) override { return false; }

  static SecretStore& instance() {
    static NoSecretStore none;
    return none;
  }
};

}  // namespace velko
