#pragma once
// The secret store over QtKeychain: the desktop's keyring (Secret Service or
// KWallet), each call waited for in a local event loop with a short bound so
// a missing, locked or hanging service never freezes the client. The session
// bus is probed first (session_bus_probe.h): the keychain's own connection to
// it cannot be bounded. Built without QtKeychain it never answers.

#include <chrono>
#include <memory>
#include <string>

#include "platform/secret_store.h"

namespace velko {

class QtSecretStore final : public SecretStore {
 public:
  static constexpr std::chrono::milliseconds kDefaultTimeout{2000};

  explicit QtSecretStore(std::string service = "Velko", std::chrono::milliseconds timeout = kDefaultTimeout);

  bool storeSecret(const std::string& name, const std::string& secret) override;
  std::optional<std::string> loadSecret(const std::string& name) override;
  bool removeSecret(const std::string& name) override;

  // False in a build without QtKeychain, whose store never answers.
  static bool hasBackend();
  // The program's one store, for the composition root.
  static QtSecretStore& program();

 private:
  std::string m_service;
  std::chrono::milliseconds m_timeout;
  // Set while a job that outlived its bound is still running: the keychain
  // runs its jobs one after another, so every later one would only wait
  // behind it. Shared with that job, which clears it when it ends at last.
  std::shared_ptr<bool> m_stalled = std::make_shared<bool>(false);
};

}  // namespace velko
