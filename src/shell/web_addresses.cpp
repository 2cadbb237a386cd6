/*
 * Reads four web addresses from the settings, falling back to defaults built on one root.
 */
#include "shell/web_addresses.h"

#include "common/settings_store.h"

namespace velko {

namespace {

// The check after the read catches a key that is present but empty.
std::string readAddress(const SettingsStore& store, const char* key, const std::string& def) {
  std::string value = store.GetProfileString("Web", key, def);
  return value.empty() ? def : value;
}

}  // namespace

WebAddresses LoadWebAddresses(const SettingsStore& store) {
  // Ends in a slash, so the appended parts start without one.
  const std::string root = kBuiltInWebRoot;
  WebAddresses a;
  a.home = readAddress(store, "Home", root);
  a.forum = readAddress(store, "Forum", root + "bbs/");
  a.banner = readAddress(store, "Banner", root + "img/banner.gif");
  a.bannerSettings = readAddress(store, "BannerSettings", root + "img/ad.ini");
  return a;
}

}  // namespace velko
