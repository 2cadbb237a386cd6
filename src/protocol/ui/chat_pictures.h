#pragma once
// The small pictures of the instant messages, drawn here rather than loaded:
// the strip of sixteen 16 x 16 emote pictures (fourteen faces, a green tick,
// a red cross, on a transparent ground), the message icon of the chat
// windows and the two pictures of the waiting-message indicator.

#include <QIcon>
#include <QPixmap>

namespace velko {

inline constexpr int kEmotePictureCount = 16;

// Picture i (0-15) of the emote strip; emote n of the list is picture n - 1.
QPixmap emotePicture(int index);
// The whole strip, 256 x 16.
QPixmap emoteStrip();
// The message icon (a letter), at 16 and 32 pixels.
QIcon messageIcon();
// The indicator's picture 0 (a quiet letter) or 1 (a lit one), 16 x 16.
QPixmap indicatorPicture(int picture);

}  // namespace velko
