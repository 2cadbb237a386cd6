#pragma once
// How the proxy password rests in "velkoset.ini": never in the clear. Where
// the desktop's secret store answers, the password goes there and the file
// holds only kProxyPasswordInStore, no secret at all. Else the stored form is
// a marker followed by hex digits of the password mixed with a key. This
// keeps the password from being read at a glance or grepped; it is not
// encryption, and whoever holds the key and the file can undo it. The key is
// the registry value "ProxyKey" (registry.ini), with a default, so a site can
// change it without a new build. A value with neither marker is a plain
// password from an older file and is taken as it is.

#include <string>
#include <string_view>

namespace velko {

class SecretStore;

inline constexpr std::string_view kProxyPasswordMarker = "~vk1~";
// The whole "pswd" value when the password is in the secret store.
inline constexpr std::string_view kProxyPasswordInStore = "~keyring~";
// The secret's name there. One name for the program, not one per folder: a
// folder moved or copied keeps finding its password.
inline constexpr std::string_view kProxyPasswordSecretName = "PROXYSET/pswd";
inline constexpr std::string_view kProxyKeyValueName = "ProxyKey";
inline constexpr std::string_view kDefaultProxyPasswordKey = "Velko-proxy-2060";

// The key for a setting's value: the value when it is usable (1 to 64
// printable ASCII bytes), else the default key.
std::string ProxyPasswordKey(std::string_view setting);
std::string EncodeProxyPassword(std::string_view password, std::string_view key);
// The password of a stored value; a value without the marker, or with a
// damaged encoded part, is returned unchanged.
std::string DecodeProxyPassword(std::string_view stored, std::string_view key);

// The "pswd" value for a password: kProxyPasswordInStore when the secret
// store took it, else its encoded form.
std::string StoreProxyPassword(std::string_view password, std::string_view key, SecretStore& secrets);
// The password of a "pswd" value: from the secret store for
// kProxyPasswordInStore (empty when the store has none or does not answer),
// decoded for the encoded form, else the value itself.
std::string LoadProxyPassword(std::string_view stored, std::string_view key, SecretStore& secrets);

}  // namespace velko
