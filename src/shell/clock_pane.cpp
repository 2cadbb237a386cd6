/*
 * Formats the clock pane's text, with both times side by side or, in a narrow pane, taking turns.
 */
#include "shell/clock_pane.h"

#include <cstdio>

namespace velko {

std::string ClockPaneText(int paneWidth, const ClockTime& now, long long onlineSeconds) {
  if (onlineSeconds < 0) onlineSeconds = 0;
  // Hours do not wrap at a day: 90061 seconds give 25:01:01.
  const int onH = static_cast<int>(onlineSeconds / 3600);
  const int onM = static_cast<int>((onlineSeconds / 60) % 60);
  const int onS = static_cast<int>(onlineSeconds % 60);
  char buf[64];
  // At 71 pixels or less, online time shows for one second in three.
  if (paneWidth > 71) {
    std::snprintf(buf, sizeof buf, "%02i:%02i:%02i  %02i:%02i:%02i", onH, onM, onS, now.hours, now.minutes,
                  now.seconds);
  } else if (now.seconds % 3 == 0) {
    std::snprintf(buf, sizeof buf, "%02i:%02i:%02i", onH, onM, onS);
  } else {
    std::snprintf(buf, sizeof buf, "%02i:%02i:%02i", now.hours, now.minutes, now.seconds);
  }
  return buf;
}

}  // namespace velko
