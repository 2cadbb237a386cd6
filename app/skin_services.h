#pragma once
// The skin and its menu, the banner, the help menu's commands and the ports
// they use, for the whole run beside the core objects. Created by applySkin()
// at start-up (the skin comes first, before any window) and completed by
// wireSkinServices() once the frame and the core exist.

#include <memory>

#include "platform/calendar.h"
#include "shell/banner_service.h"
#include "shell/help_commands.h"
#include "shell/skin_catalog.h"
#include "shell/ui/qt_desktop_launcher.h"
#include "shell/ui/skin_menu.h"
#include "shell/ui/style_sheet_skin.h"
#include "shell/web_addresses.h"

namespace velko {

struct SkinServices {
  explicit SkinServices(SettingsStore& settings) : catalog(settings), addresses(LoadWebAddresses(settings)) {}

  SkinCatalog catalog;
  StyleSheetSkin skin;
  WebAddresses addresses;
  SystemCalendar calendar;
  QtDesktopLauncher desktop;
  // From wireSkinServices() on.
  std::unique_ptr<SkinMenu> skinMenu;
  std::unique_ptr<BannerService> banner;
  std::unique_ptr<HelpCommands> help;
};

}  // namespace velko
