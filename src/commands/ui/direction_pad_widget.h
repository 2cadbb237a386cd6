#pragma once
// The direction pad on the left of the "Brenmar List" bar: the compass with
// the up and down arrows in its centre, enter and out beside it, the quick
// commands and the vertical moves on its right.

#include <QWidget>
#include <array>

#include "commands/direction_pad.h"

class QPushButton;

namespace velko {

class DirectionPadWidget : public QWidget {
  Q_OBJECT

 public:
  explicit DirectionPadWidget(DirectionPad& pad, QWidget* parent = nullptr);
  ~DirectionPadWidget() override;

  QPushButton* button(PadButton which) const { return m_buttons[static_cast<std::size_t>(which)]; }
  // Follows the pad's enabling.
  void refresh();

 private:
  DirectionPad& m_pad;
  std::array<QPushButton*, kPadButtonCount> m_buttons{};
  Connection m_changes;
};

}  // namespace velko
