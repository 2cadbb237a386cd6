/*
 * Paints the status panel's pictures with QPainter on transparent 16 x 16 pixmaps. statusPicture
 * clamps the image number, prepares the painter and picks one drawing function by list and number.
 * The functions work in pixel coordinates with fractions, which antialiasing smooths, and paint
 * from back to front, so the order of the shapes decides what stays visible. Each sets its own pen
 * and brush first.
 */
#include "protocol/ui/status_pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>

namespace velko {
namespace {

// What sets one face apart from another. The hair colour also serves the beard and, darkened, the
// shoulders.
struct FaceLook {
  QColor skin;
  QColor hair;
  bool longHair;
  bool beard;
  bool smile;
};

// A head and shoulders: the people of the location list look different
// enough apart to tell a guard from a shopkeeper at a glance.
void drawFace(QPainter& p, const FaceLook& f) {
  p.setPen(Qt::NoPen);
  p.setBrush(f.hair.darker(130));
  p.drawRoundedRect(QRectF(2.5, 12.5, 11, 4), 2, 2);  // shoulders
  if (f.longHair) {
    p.setBrush(f.hair);
    p.drawRoundedRect(QRectF(3, 2, 10, 11), 3, 3);
  }
  p.setBrush(f.skin);
  p.drawEllipse(QRectF(4, 2.5, 8, 9.5));
  p.setBrush(f.hair);
  // Qt counts angles in sixteenths of a degree, anticlockwise from three o'clock, so 0 and 180 *
  // 16 give the upper half of the ellipse. The beard starts at 180 * 16 and gets the lower half.
  p.drawChord(QRectF(3.5, 1.5, 9, 7), 0, 180 * 16);  // hair on top
  p.setBrush(QColor(20, 20, 20));
  p.drawEllipse(QRectF(5.6, 6.2, 1.5, 1.5));
  p.drawEllipse(QRectF(8.9, 6.2, 1.5, 1.5));
  if (f.beard) {
    p.setBrush(f.hair);
    p.drawChord(QRectF(4.5, 6.5, 7, 6), 180 * 16, 180 * 16);
  }
  // The mouth comes after the beard, which would otherwise cover it. The smile's arc runs from 200
  // to 340 degrees, along the bottom of its ellipse.
  QPen mouth(QColor(150, 40, 40), 0.9);
  p.setPen(mouth);
  p.setBrush(Qt::NoBrush);
  if (f.smile)
    p.drawArc(QRectF(6, 7.5, 4, 2.5), 200 * 16, 140 * 16);
  else
    p.drawLine(QPointF(6.5, 10), QPointF(9.5, 10));
}

// The ears go first so that the head covers their inner edges: the left ear spans x 1.5 to 5.5 and
// the head begins at 3.
void drawAnimal(QPainter& p) {
  const QColor fur(160, 100, 50);
  p.setPen(Qt::NoPen);
  p.setBrush(fur.darker(140));
  p.drawEllipse(QRectF(1.5, 2, 4, 7));  // ears
  p.drawEllipse(QRectF(10.5, 2, 4, 7));
  p.setBrush(fur);
  p.drawEllipse(QRectF(3, 3.5, 10, 10));
  p.setBrush(QColor(235, 210, 170));
  p.drawEllipse(QRectF(5.5, 8.5, 5, 4.5));  // muzzle
  p.setBrush(Qt::black);
  p.drawEllipse(QRectF(5.5, 6, 1.6, 1.6));
  p.drawEllipse(QRectF(8.9, 6, 1.6, 1.6));
  p.drawEllipse(QRectF(7, 9, 2, 1.5));  // nose
}

// The horns are painted before the head, which hides their bases.
void drawMonster(QPainter& p) {
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(230, 230, 210));
  p.drawPolygon(QPolygonF({QPointF(3, 6), QPointF(1.5, 0.5), QPointF(6, 4)}));  // horns
  p.drawPolygon(QPolygonF({QPointF(13, 6), QPointF(14.5, 0.5), QPointF(10, 4)}));
  p.setBrush(QColor(60, 150, 60));
  p.drawEllipse(QRectF(2, 3, 12, 12));
  p.setBrush(QColor(255, 220, 0));
  p.drawEllipse(QRectF(4.5, 6, 3, 2.5));
  p.drawEllipse(QRectF(8.5, 6, 3, 2.5));
  p.setBrush(QColor(120, 0, 0));
  p.drawRect(QRectF(5, 10.5, 6, 2.5));  // open mouth
  p.setBrush(Qt::white);
  // The teeth hang from the mouth's upper edge at y 10.5 and end at 12.5, inside the mouth, which
  // reaches 13.
  p.drawPolygon(QPolygonF({QPointF(5.5, 10.5), QPointF(6.5, 12.5), QPointF(7.5, 10.5)}));
  p.drawPolygon(QPolygonF({QPointF(8.5, 10.5), QPointF(9.5, 12.5), QPointF(10.5, 10.5)}));
}

// Lies on the diagonal with its point at the top right. The guard is painted over the blade's
// lower end.
void drawSword(QPainter& p) {
  p.setPen(QPen(QColor(90, 90, 100), 0.8));
  p.setBrush(QColor(210, 215, 225));
  p.drawPolygon(QPolygonF({QPointF(14.5, 1.5), QPointF(13.5, 4), QPointF(6, 11.5), QPointF(4.5, 10),
                           QPointF(12, 2.5)}));  // blade
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(200, 160, 40));
  p.drawPolygon(QPolygonF({QPointF(2.5, 8.5), QPointF(3.5, 7.5), QPointF(8.5, 12.5), QPointF(7.5, 13.5)}));  // guard
  p.setBrush(QColor(110, 60, 30));
  p.drawPolygon(QPolygonF({QPointF(4.5, 11), QPointF(5.5, 12), QPointF(2.5, 15), QPointF(1.5, 14)}));  // grip
}

void drawBag(QPainter& p) {
  p.setPen(QPen(QColor(90, 55, 20), 0.8));
  p.setBrush(QColor(170, 120, 60));
  QPainterPath bag;
  // Two curves mirrored about x = 8 run from the opening at (6, 5) through the bottom at (8, 15)
  // to (10, 5).
  bag.moveTo(6, 5);
  bag.cubicTo(1, 8, 1, 15, 8, 15);
  bag.cubicTo(15, 15, 15, 8, 10, 5);
  bag.closeSubpath();
  p.drawPath(bag);
  p.drawRect(QRectF(5.5, 3, 5, 2));  // knot
  p.setPen(QPen(QColor(230, 200, 80), 1.2));
  p.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 5.5));
}

void drawPotion(QPainter& p) {
  p.setPen(QPen(QColor(60, 60, 90), 0.8));
  p.setBrush(QColor(200, 220, 240, 200));
  p.drawRect(QRectF(6.5, 2.5, 3, 4));  // neck
  // The round body covers the lower part of the neck, and the half-transparent highlight comes
  // last so that the red shows through.
  p.setBrush(QColor(200, 40, 60));
  p.drawEllipse(QRectF(3, 5.5, 10, 10));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(140, 90, 40));
  p.drawRect(QRectF(6, 1, 4, 2));  // cork
  p.setBrush(QColor(255, 255, 255, 170));
  p.drawEllipse(QRectF(5, 8, 2, 3));
}

void drawMoney(QPainter& p) {
  p.setPen(QPen(QColor(150, 110, 0), 0.8));
  p.setBrush(QColor(240, 200, 40));
  p.drawEllipse(QRectF(1.5, 4.5, 13, 10));
  p.setBrush(QColor(200, 160, 20));
  p.drawRect(QRectF(6, 7.5, 4, 4));  // the square hole of a coin
  // The second coin overlaps the first and the top edge of its hole, so it has to be painted last.
  p.setBrush(QColor(250, 220, 80));
  p.drawEllipse(QRectF(4.5, 1.5, 10, 7));
}

void drawBook(QPainter& p) {
  p.setPen(QPen(QColor(30, 40, 90), 0.8));
  p.setBrush(QColor(60, 90, 170));
  p.drawRect(QRectF(3.5, 1.5, 10, 13));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(240, 235, 210));
  p.drawRect(QRectF(4.5, 13, 9, 1.5));  // pages
  p.setBrush(QColor(230, 200, 90));
  p.drawRect(QRectF(6, 4, 5, 3));  // label
  // The spine is painted last, over the cover's left edge and the start of the page strip.
  p.setBrush(QColor(30, 40, 90));
  p.drawRect(QRectF(3.5, 1.5, 1.5, 13));  // spine
}

// The position is the image number in the location strip, so reordering the rows changes which
// face an entry gets. The inventory strip uses the first row too.
const FaceLook kFaces[5] = {
    {QColor(250, 215, 180), QColor(40, 30, 20), false, false, true},     // a young man
    {QColor(250, 220, 190), QColor(30, 20, 20), true, false, true},      // a woman
    {QColor(230, 190, 150), QColor(200, 200, 200), false, true, false},  // an old man
    {QColor(210, 160, 120), QColor(120, 60, 20), false, true, false},    // a warrior
    {QColor(250, 210, 170), QColor(90, 40, 120), true, false, false},    // a stranger in purple
};

}  // namespace

QPixmap statusPicture(int list, int image) {
  image = std::clamp(image, 0, 6);
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  if (list == 0) {
    if (image < 5)
      drawFace(p, kFaces[image]);
    else if (image == 5)
      drawAnimal(p);
    else
      drawMonster(p);
  } else {
    // After the clamp only 6 reaches the default branch. Any list other than 0 ends up in this
    // switch.
    switch (image) {
      case 0: drawFace(p, kFaces[0]); break;
      case 1: drawAnimal(p); break;
      case 2: drawSword(p); break;
      case 3: drawBag(p); break;
      case 4: drawPotion(p); break;
      case 5: drawMoney(p); break;
      default: drawBook(p); break;
    }
  }
  return pixmap;
}

}  // namespace velko
