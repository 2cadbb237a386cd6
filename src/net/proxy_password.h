#pragma once
// How the proxy password rests in "velkoset.ini": never in the clear. The
// stored form is a marker followed by hex digits of the password mixed with a
// key. This keeps the password from being read at a glance or grepped; it is
// not encryption, and whoever holds the key and the file can undo it. The key
// is the registry value "ProxyKey" (registry.ini), with a default, so a site
// can change it without a new build. A value without the marker is a plain
// password from an older file and is taken as it is.

#include <string>
#include <string_view>

namespace velko {

inline constexpr std::string_view kProxyPasswordMarker = "~vk1~";
inline constexpr std::string_view kProxyKeyValueName = "ProxyKey";
inline constexpr std::string_view kDefaultProxyPasswordKey = "Velko-proxy-2060";

// The key for a setting's value: the value when it is usable (1 to 64
// printable ASCII bytes), else the default key.
std::string ProxyPasswordKey(std::string_view setting);
std::string EncodeProxyPassword(std::string_view password, std::string_view key);
// The password of a stored value; a value without the marker, or with a
// damaged encoded part, is returned unchanged.
std::string DecodeProxyPassword(std::string_view stored, std::string_view key);

}  // namespace velko
