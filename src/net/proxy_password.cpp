#include "net/proxy_password.h"

#include <cstdint>

#include "platform/secret_store.h"

namespace velko {

namespace {

// The key byte for position i, stirred with the position so that repeated
// characters do not show as repeated digits.
std::uint8_t streamByte(std::string_view key, std::size_t i) {
  return static_cast<std::uint8_t>(static_cast<std::uint8_t>(key[i % key.size()]) ^ ((i * 29 + 0x5A) & 0xFF));
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string ProxyPasswordKey(std::string_view setting) {
  if (setting.empty() || setting.size() > 64) return std::string(kDefaultProxyPasswordKey);
  for (char c : setting) {
    if (c < ' ' || c > '~') return std::string(kDefaultProxyPasswordKey);
  }
  return std::string(setting);
}

std::string EncodeProxyPassword(std::string_view password, std::string_view key) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  if (key.empty()) key = kDefaultProxyPasswordKey;
  std::string out(kProxyPasswordMarker);
  for (std::size_t i = 0; i < password.size(); ++i) {
    std::uint8_t mixed = static_cast<std::uint8_t>(static_cast<std::uint8_t>(password[i]) ^ streamByte(key, i));
    out += kDigits[mixed >> 4];
    out += kDigits[mixed & 15];
  }
  return out;
}

std::string DecodeProxyPassword(std::string_view stored, std::string_view key) {
  if (stored.substr(0, kProxyPasswordMarker.size()) != kProxyPasswordMarker) return std::string(stored);
  if (key.empty()) key = kDefaultProxyPasswordKey;
  std::string_view digits = stored.substr(kProxyPasswordMarker.size());
  if (digits.size() % 2 != 0) return std::string(stored);
  std::string out;
  for (std::size_t i = 0; i < digits.size() / 2; ++i) {
    int high = hexValue(digits[2 * i]);
    int low = hexValue(digits[2 * i + 1]);
    if (high < 0 || low < 0) return std::string(stored);
    out += static_cast<char>(static_cast<std::uint8_t>((high << 4) | low) ^ streamByte(key, i));
  }
  return out;
}

std::string StoreProxyPassword(std::string_view password, std::string_view key, SecretStore& secrets) {
  if (secrets.storeSecret(std::string(kProxyPasswordSecretName), std::string(password))) {
    return std::string(kProxyPasswordInStore);
  }
  return EncodeProxyPassword(password, key);
}

std::string LoadProxyPassword(std::string_view stored, std::string_view key, SecretStore& secrets) {
  if (stored == kProxyPasswordInStore) {
    // No store, or a store that lost it: an empty password fails at the proxy
    // and the player types it again, which beats a marker sent as a password.
    return secrets.loadSecret(std::string(kProxyPasswordSecretName)).value_or(std::string());
  }
  return DecodeProxyPassword(stored, key);
}

}  // namespace velko
