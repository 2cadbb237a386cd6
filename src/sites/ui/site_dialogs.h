#pragma once
// The two ways into the site list that the composition root calls.

#include <filesystem>

class QWidget;

namespace velko {

class UserInterface;
struct SiteRecord;

// Start-up: the game-selection dialog on the list file ("mud.dat" in the
// program folder). True when the player confirmed a site, which then fills
// name, address, the section's details and the protocol flag of `site`;
// false ends the program.
bool RunSiteSelection(const std::filesystem::path& siteListFile, SiteRecord& site, UserInterface& ui,
                      QWidget* parent = nullptr);

// "启动站点编辑器(&S)\tCtrl+S": the site editor on the list file alone.
void RunSiteEditor(const std::filesystem::path& siteListFile, UserInterface& ui, QWidget* parent = nullptr);

}  // namespace velko
