/*
 * Assembles the instant messaging and answers the questions its parts ask about the frame, the
 * banner and the player list. History and icons feed a shared context, the windows work on that
 * context, and the queue feeds the windows. Handling of arrivals is built only in attachTray,
 * because it needs a tray to notify.
 */
#include "community.h"

#include <QWidget>

#include "core_objects.h"
#include "shell/banner_service.h"
#include "platform/qt/qt_scheduler.h"

namespace velko {

// Members are initialised in the order the class declares them, so that order must keep history
// and icons before context, then windows, queue, indicator and waiting.
Community::Community(CoreObjects& core, Platform& platform, SiteRecord& site, const std::filesystem::path& programFolder,
                     CommandSink& commands, QWidget& frame)
    : history(site, programFolder),
      icons(programFolder, core.icons),
      context{commands, platform.ui, core.playerLists, history, icons, site, this},
      windows(context, &frame),
      queue(windows),
      indicator(new MessageIndicator(std::make_unique<QtScheduler>(), &frame)),
      waiting(queue, indicator->control()),
      m_frame(frame),
      m_players(core.playerLists),
      m_programFolder(programFolder) {}

Community::~Community() = default;

void Community::attachTray(TrayNotice& tray) {
  trayPort = std::make_unique<ChatTrayNotice>(tray);
  // trayPort comes first because the ports take a reference to it.
  arrival = std::make_unique<ChatArrival>(context.site, m_programFolder, queue,
                                          ChatArrival::Ports{*trayPort, indicator->control(), *this, sound, *this});
}

bool Community::isMinimised() const { return m_frame.isMinimized(); }

ChatBannerView Community::banner() {
  // Without a banner service the view stays empty.
  if (m_banner == nullptr) return {};
  const std::filesystem::path settings = m_banner->settingsFile();
  ChatBannerView view;
  view.picture = m_banner->BannerPicture(settings);
  view.address = m_banner->UpdateBanner(settings);
  return view;
}

void Community::showHotList() { m_players.ShowPlayerList(PlayerListKind::Hot); }

}  // namespace velko
