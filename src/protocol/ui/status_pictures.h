#pragma once
// The two picture strips of the status panel, 16 x 16 each, drawn in code so
// that they scale with nothing and need no files. Location strip: five faces
// of people (0-4), an animal (5), a monster (6). Inventory strip: a face (0),
// an animal (1) and five kinds of things (2-6): a sword, a bag, a potion,
// money, a book.

#include <QPixmap>

namespace velko {

// list 0 the location strip, 1 the inventory strip; image 0-6 (others are clamped).
QPixmap statusPicture(int list, int image);

}  // namespace velko
