/*
 * Paints each picture with QPainter on a transparent pixmap and caches nothing, so a caller gets a
 * new pixmap per call. The drawing helpers work in 16 x 16 coordinates, and a caller that wants
 * another size scales the painter first. A face is one row of kFaces, and the row's position is
 * its picture index, so reordering the table changes which face an emote shows.
 */
#include "protocol/ui/chat_pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <array>

namespace velko {

namespace {

enum class Eyes { Dots, Wide, Closed };
enum class Mouth { Smile, Frown, Open, Flat, Grin, Tongue };

struct Face {
  Eyes eyes;
  Mouth mouth;
  QColor skin;
};

// The fourteen faces in the order of the emote list: 真的？ 哎呀 恩那 哼！ 你敢？
// 哇呀 什么！ 嘻嘻 废话！ 咦？ 难道？ 哇噻！ 嘿嘿 哈哈.
const std::array<Face, 14> kFaces = {{
    {Eyes::Wide, Mouth::Open, QColor(255, 220, 60)},
    {Eyes::Closed, Mouth::Frown, QColor(255, 200, 60)},
    {Eyes::Dots, Mouth::Flat, QColor(255, 220, 60)},
    {Eyes::Closed, Mouth::Flat, QColor(255, 150, 90)},
    {Eyes::Wide, Mouth::Frown, QColor(255, 120, 80)},
    {Eyes::Wide, Mouth::Grin, QColor(255, 220, 60)},
    {Eyes::Wide, Mouth::Open, QColor(255, 170, 60)},
    {Eyes::Closed, Mouth::Smile, QColor(255, 220, 60)},
    {Eyes::Dots, Mouth::Tongue, QColor(255, 200, 60)},
    {Eyes::Dots, Mouth::Open, QColor(200, 220, 255)},
    {Eyes::Wide, Mouth::Flat, QColor(220, 220, 255)},
    {Eyes::Wide, Mouth::Grin, QColor(255, 190, 60)},
    {Eyes::Dots, Mouth::Grin, QColor(255, 220, 60)},
    {Eyes::Closed, Mouth::Grin, QColor(255, 230, 60)},
}};

// The fill is needed because a new QPixmap starts with undefined contents.
QPixmap blank(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  return pixmap;
}

// The skin goes first, since its filled ellipse would cover eyes or a mouth drawn earlier. The
// painter's pen and brush are left changed.
void drawFace(QPainter& p, const Face& face) {
  p.setPen(QPen(QColor(120, 80, 0), 1));
  p.setBrush(face.skin);
  // The one-pixel outline is centred on the ellipse's edge, so from 0.5 with a width of 15 it
  // covers exactly 0 to 16 and is not clipped.
  p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
  p.setPen(QPen(Qt::black, 1.2));
  p.setBrush(Qt::black);
  switch (face.eyes) {
    case Eyes::Dots:
      p.drawEllipse(QPointF(5.5, 6), 0.8, 0.8);
      p.drawEllipse(QPointF(10.5, 6), 0.8, 0.8);
      break;
    case Eyes::Wide:
      p.setBrush(Qt::white);
      p.drawEllipse(QPointF(5.5, 6), 1.6, 1.8);
      p.drawEllipse(QPointF(10.5, 6), 1.6, 1.8);
      break;
    case Eyes::Closed:
      p.drawLine(QPointF(4, 6), QPointF(7, 6));
      p.drawLine(QPointF(9, 6), QPointF(12, 6));
      break;
  }
  p.setBrush(Qt::NoBrush);
  switch (face.mouth) {
    case Mouth::Smile:
      // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock. 200
      // to 340 degrees passes 270, the bottom, and so curves as a smile; the frown's 20 to 160
      // passes the top.
      p.drawArc(QRectF(4.5, 7, 7, 5), 200 * 16, 140 * 16);
      break;
    case Mouth::Frown:
      p.drawArc(QRectF(4.5, 10, 7, 4), 20 * 16, 140 * 16);
      break;
    case Mouth::Open:
      p.setBrush(QColor(120, 0, 0));
      p.drawEllipse(QPointF(8, 11), 1.8, 2);
      break;
    case Mouth::Flat:
      p.drawLine(QPointF(5.5, 11), QPointF(10.5, 11));
      break;
    case Mouth::Grin: {
      QPainterPath path;
      path.moveTo(4.5, 9.5);
      path.lineTo(11.5, 9.5);
      // The control point at y 14.5 only pulls the curve: its lowest point is halfway there, at y
      // 12.
      path.quadTo(8, 14.5, 4.5, 9.5);
      p.setBrush(Qt::white);
      p.drawPath(path);
      break;
    }
    case Mouth::Tongue:
      p.drawLine(QPointF(5, 10.5), QPointF(11, 10.5));
      p.setBrush(QColor(230, 60, 80));
      p.setPen(Qt::NoPen);
      p.drawEllipse(QPointF(8.5, 12), 1.5, 1.5);
      break;
  }
}

void drawLetter(QPainter& p, QColor paper, QColor edge) {
  p.setPen(QPen(edge, 1));
  p.setBrush(paper);
  p.drawRect(QRectF(1.5, 3.5, 13, 9));
  p.drawLine(QPointF(1.5, 3.5), QPointF(8, 9));
  p.drawLine(QPointF(14.5, 3.5), QPointF(8, 9));
}

}  // namespace

// An index outside 0 to 15 matches no branch and gives a fully transparent picture.
QPixmap emotePicture(int index) {
  QPixmap pixmap = blank(16);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  if (index >= 0 && index < static_cast<int>(kFaces.size())) {
    drawFace(p, kFaces[static_cast<std::size_t>(index)]);
  } else if (index == 14) {
    p.setPen(QPen(QColor(0, 160, 0), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QList<QPointF>{QPointF(2.5, 8.5), QPointF(6.5, 12.5), QPointF(13.5, 3.5)});
  } else if (index == 15) {
    p.setPen(QPen(QColor(220, 0, 0), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(3, 3), QPointF(13, 13));
    p.drawLine(QPointF(13, 3), QPointF(3, 13));
  }
  return pixmap;
}

QPixmap emoteStrip() {
  QPixmap strip(16 * kEmotePictureCount, 16);
  strip.fill(Qt::transparent);
  QPainter p(&strip);
  for (int i = 0; i < kEmotePictureCount; ++i) p.drawPixmap(16 * i, 0, emotePicture(i));
  return strip;
}

QIcon messageIcon() {
  QIcon icon;
  for (int size : {16, 32}) {
    QPixmap pixmap = blank(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // At 32 pixels the factor is 2.0, so the letter is drawn at full resolution instead of being
    // enlarged from the small one.
    p.scale(size / 16.0, size / 16.0);
    drawLetter(p, QColor(255, 255, 230), QColor(60, 60, 160));
    icon.addPixmap(pixmap);
  }
  return icon;
}

QPixmap indicatorPicture(int picture) {
  QPixmap pixmap = blank(16);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // Any value other than 0 gives the lit letter.
  if (picture == 0) drawLetter(p, QColor(230, 230, 230), QColor(128, 128, 128));
  else drawLetter(p, QColor(255, 230, 60), QColor(200, 0, 0));
  return pixmap;
}

}  // namespace velko
