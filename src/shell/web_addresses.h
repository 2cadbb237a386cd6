#pragma once
// The program's own addresses on the web: its home page (named in the exit
// question), its forum, the banner picture and the banner settings file. Each
// is a setting of section "Web" in the profile, and each default points at
// the bundled demo world's HTTP service, so a fresh install talks to nobody
// else. The default download address of player icons is kept beside them in
// program_settings.h ("Download"/"FallbackUrl").

#include <string>

namespace velko {

class SettingsStore;

// The demo world's HTTP service: its game port (6716) plus one.
constexpr const char* kBuiltInWebRoot = "http://127.0.0.1:6717/";

struct WebAddresses {
  std::string home;            // "Web"/"Home"
  std::string forum;           // "Web"/"Forum"
  std::string banner;          // "Web"/"Banner": the banner picture
  std::string bannerSettings;  // "Web"/"BannerSettings": the banner settings file, img/ad.ini
};

// Reads the four settings; a missing or empty one gives its built-in default.
WebAddresses LoadWebAddresses(const SettingsStore& store);

}  // namespace velko
