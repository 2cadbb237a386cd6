#pragma once
// The size of a notice window, measured from its GBK text whose lines end
// with CR LF: 6 pixels for each byte of the widest line and 14 for each line,
// as the window was drawn for a 12-pixel system font.

#include <string_view>

namespace velko {

struct NoticeLayout {
  static constexpr int kMaxLines = 41;

  int lines = 3;
  // The widest line in bytes, with its margin (at least 8).
  int widthUnit = 8;

  int widthPx() const { return 6 * widthUnit + 24; }
  int heightPx(int captionHeight) const { return 14 * lines + captionHeight + 60; }
};

// One line of text still gets a window three lines high; past 41 lines the
// window stops growing (and the width counts those 41 lines only).
NoticeLayout MeasureNotice(std::string_view text);

}  // namespace velko
