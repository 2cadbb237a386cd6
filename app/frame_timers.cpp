// The session, the timers, the character data, the auto-login, the
// downloads, the tray and the profile sender share the frame's scheduler, where starting a number that runs
// replaces it: their timer numbers must all differ, or one silently stops
// another.
#include "automation/timer_dialog_model.h"
#include "net/session.h"
#include "protocol/profile_sender.h"
#include "shell/download_queue.h"
#include "shell/tray_notice.h"
#include "sites/auto_login.h"
#include "sites/character_data.h"

namespace velko {
namespace {

constexpr int kFrameTimers[] = {Session::loginTimer,          Session::reconnectTimer,
                                Session::connectTimeoutTimer, Session::heldTailTimer,
                                TimerDialogModel::kTickTimerId, CharacterData::pauseTimer,
                                AutoLogin::pauseTimer,        DownloadQueue::downloadTimer,
                                TrayNotice::flashTimer,       ProfileSender::saveTimer};

constexpr bool allDistinct() {
  for (int a : kFrameTimers) {
    int seen = 0;
    for (int b : kFrameTimers) seen += a == b ? 1 : 0;
    if (seen != 1) return false;
  }
  return true;
}

static_assert(allDistinct(), "two users of the frame's scheduler share a timer number");

}  // namespace
}  // namespace velko
