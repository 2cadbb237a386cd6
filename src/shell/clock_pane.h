#pragma once
// The status bar's clock pane: online time and time of day.

#include <string>

namespace velko {

struct ClockTime {
  int hours = 0;
  int minutes = 0;
  int seconds = 0;
};

// paneWidth in pixels; onlineSeconds since the program started.
std::string ClockPaneText(int paneWidth, const ClockTime& now, long long onlineSeconds);

}  // namespace velko
