#pragma once
// The start-up steps that are plain logic: the skin switch, the built-in
// default site and the program's folders.

#include <filesystem>
#include <string>

#include "sites/site_record.h"

namespace velko {

class SettingsStore;

// The built-in server: the bundled demo world.
constexpr const char* kBuiltInServerAddress = "127.0.0.1:6716";

// "SetOfReg"/"OCX": the skin component registers itself on this platform
// (a skin is a style sheet), so a 0 becomes 1 at once.
void RegisterSkinComponent(SettingsStore& store);
// The skin file to apply: "SetOfReg"/"Skin" when that file exists, else the
// default skin in the program's "Skins" folder when it exists, else empty.
std::filesystem::path ChooseSkinFile(const SettingsStore& store);

// Reads "Options"/"bUsedpelu" into the site and puts the default name and password prompts into it.
void ReadStartupSwitches(const SettingsStore& store, SiteRecord& site);
// The site used when site selection is off.
void ApplyBuiltInSite(SiteRecord& site);

// Creates "Icon", "data", "qqdat" and "img" below the folder; false when one cannot be made.
bool CreateProgramFolders(const std::filesystem::path& programFolder);

}  // namespace velko
