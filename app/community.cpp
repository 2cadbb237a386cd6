#include "community.h"

#include <QWidget>

#include "core_objects.h"
#include "platform/qt/qt_scheduler.h"

namespace velko {

Community::Community(CoreObjects& core, Platform& platform, SiteRecord& site, const std::filesystem::path& programFolder,
                     CommandSink& commands, QWidget& frame)
    : history(site, programFolder),
      icons(programFolder, core.icons),
      context{commands, platform.ui, core.playerLists, history, icons, site},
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
  arrival = std::make_unique<ChatArrival>(context.site, m_programFolder, queue,
                                          ChatArrival::Ports{*trayPort, indicator->control(), *this, sound, *this});
}

bool Community::isMinimised() const { return m_frame.isMinimized(); }

void Community::showHotList() { m_players.ShowPlayerList(PlayerListKind::Hot); }

}  // namespace velko
