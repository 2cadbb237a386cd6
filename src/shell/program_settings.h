#pragma once
// The program-wide settings read once at start-up, before the frame exists.

#include <cstddef>
#include <cstdint>
#include <string>

#include "sites/site_record.h"
#include "terminal/terminal_options.h"

namespace velko {

class SettingsStore;

// A colour as the profile stores it: 0x00BBGGRR.
using ColourRef = std::uint32_t;
constexpr ColourRef rgb(unsigned r, unsigned g, unsigned b) { return r | (g << 8) | (b << 16); }

struct ProgramSettings {
  ColourRef backColour = 0;
  ColourRef textColour = rgb(192, 192, 192);
  int mMaxLines = 1000;
  int pMaxLines = 1000;
  std::string logFileName;
  FontSettings terminalFont;
  std::string windowTitle;
};

// The icon server of the bundled demo world (its HTTP port is the game port plus one).
constexpr const char* kBuiltInDownloadAddress = "127.0.0.1:6717/icon/";

// A download address shorter than this names no server.
constexpr std::size_t kShortestDownloadAddress = 7;

// The download address used while the site has none (the server's "dlurl"
// has not come): "Download"/"FallbackUrl", the built-in address when that is
// missing or too short to name a server.
std::string FallbackDownloadAddress(const SettingsStore& store);

// Reads a colour text written with "%ld"; text that is not one number gives def.
ColourRef ParseColourText(const std::string& text, ColourRef def);

// Reads the program settings in their fixed order and copies the switches into the site.
ProgramSettings LoadProgramSettings(const SettingsStore& store, SiteRecord& site);

// The "velko" switches of "velkoset.ini" into the site, as the frame reads them
// while it is created: "midi", "autopop", "clearqqhis", "wav".
void ReadVelkoSwitches(const SettingsStore& store, SiteRecord& site);

}  // namespace velko
