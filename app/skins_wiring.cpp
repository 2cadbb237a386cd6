// The skins, the banner and the help menu: the program's own files written
// where missing, the skin applied before the first window, the appearance
// submenu, the daily banner settings and the help menu's items.
#include "application.h"

#include <cstdio>

#include "community.h"
#include "core_objects.h"
#include "skin_services.h"
#include "shell/shipped_files.h"
#include "shell/startup.h"
#include "shell/ui/main_frame.h"
#include "shell/ui/shipped_resources.h"

namespace velko {

void Application::applySkin() {
  // Before the skin is chosen: on a first run the shipped skins are what it chooses from.
  InstallReport shipped = InstallMissingFiles(ShippedResourceFiles(), m_settings.programFolder());
  for (const auto& failed : shipped.failed) std::fprintf(stderr, "velko: could not write %s\n", failed.c_str());

  m_skinServices = std::make_unique<SkinServices>(m_settings);
  std::filesystem::path chosen = ChooseSkinFile(m_settings);
  // A skin that cannot be read leaves the look Qt starts with.
  if (!chosen.empty() && m_skinServices->skin.load(chosen)) m_skinServices->skin.apply();
}

void Application::wireSkinServices() {
  SkinServices& s = *m_skinServices;
  s.skinMenu = std::make_unique<SkinMenu>(m_frame->action(MenuKey::LoadSkin), s.catalog, s.skin, m_platform->ui);

  s.banner = std::make_unique<BannerService>(m_settings.programFolder(), s.addresses, m_core->downloads, s.calendar);
  s.banner->RefreshBannerSettings();
  if (m_community) m_community->attachBanner(*s.banner);

  s.help = std::make_unique<HelpCommands>(m_settings.programFolder(), s.addresses, s.desktop, m_platform->ui, *this,
                                          *this);
  CMainFrame& f = *m_frame;
  f.onAction(MenuKey::Help, [&s] { s.help->openHelp(); });
  f.onAction(MenuKey::History, [&s] { s.help->openHistory(); });
  f.onAction(MenuKey::Bbs, [&s] { s.help->openForum(); });
  f.onAction(MenuKey::Update, [this, &s] {
    if (s.help->runUpdate()) m_frame->close();
  });
}

}  // namespace velko
