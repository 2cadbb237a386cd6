/*
 * Draws the tray pictures and runs the tray icon with its context menu. User actions leave by two
 * routes: the window items and the double click call the public callbacks, while the session and
 * exit items trigger the frame's action of the same key. The enabled state of those frame items is
 * copied from the frame each time the menu is about to open. Showing the icon depends on a
 * notification area being present, and isShown reports the outcome of the last show or hide.
 */
#include "shell/ui/qt_tray_icon.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QSystemTrayIcon>

#include "platform/qt/qt_text.h"
#include "shell/ui/main_frame.h"

namespace velko {

namespace {

// The program's picture: a blue tile with a white V.
QPixmap programPicture(int size) {
  QPixmap p(size, size);
  // A new pixmap has undefined content, so it is cleared first; otherwise the corners outside the
  // tile would show garbage.
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  g.setBrush(QColor(0x1f, 0x5f, 0xb4));
  g.setPen(Qt::NoPen);
  g.drawRoundedRect(QRectF(1, 1, size - 2, size - 2), size / 6.0, size / 6.0);
  QPen pen(Qt::white, size / 8.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  g.setPen(pen);
  // The V scales with the size: at 32 it runs from (8, 8) down to (16, 24) and up to (24, 8), with
  // a pen 4 wide.
  const qreal s = size;
  g.drawPolyline(QPolygonF({QPointF(s * 0.25, s * 0.25), QPointF(s * 0.5, s * 0.75), QPointF(s * 0.75, s * 0.25)}));
  return p;
}

// A letter: the two message pictures differ in colour, so flashing between them shows.
QPixmap envelopePicture(int size, QColor paper, QColor line) {
  QPixmap p(size, size);
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  // At size 32 the body starts at y 6.4 and is 19.2 high, which puts the tip of the flap at 6.4 +
  // 10.56 = 16.96, just below the middle.
  const QRectF body(1, size * 0.2, size - 2, size * 0.6);
  g.setBrush(paper);
  g.setPen(QPen(line, size / 16.0));
  g.drawRect(body);
  QPainterPath flap;
  flap.moveTo(body.topLeft());
  flap.lineTo(body.center().x(), body.top() + body.height() * 0.55);
  flap.lineTo(body.topRight());
  g.setBrush(Qt::NoBrush);
  g.drawPath(flap);
  return p;
}

QIcon iconOf(const std::function<QPixmap(int)>& draw) {
  QIcon icon;
  // Each size is drawn afresh rather than scaled, so lines stay sharp at whichever size the
  // desktop picks.
  for (int size : {16, 22, 32, 48}) icon.addPixmap(draw(size));
  return icon;
}

}  // namespace

QIcon QtTrayIcon::picture(TrayIconKind kind) {
  switch (kind) {
    case TrayIconKind::Message150:
      return iconOf([](int s) { return envelopePicture(s, QColor(0xff, 0xe0, 0x60), QColor(0x80, 0x50, 0x00)); });
    case TrayIconKind::Message166:
      return iconOf([](int s) { return envelopePicture(s, QColor(0xff, 0x60, 0x40), Qt::white); });
    case TrayIconKind::Program:
      break;
  }
  return iconOf(programPicture);
}

// The frame is the QObject parent and so deletes this object; the menu has to be built before it
// is handed to the icon.
QtTrayIcon::QtTrayIcon(CMainFrame& frame) : QObject(&frame), m_frame(frame) {
  m_tray = new QSystemTrayIcon(picture(TrayIconKind::Program), this);
  buildMenu();
  m_tray->setContextMenu(m_menu);
  connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::DoubleClick && onDoubleClick) onDoubleClick();
  });
}

// The menu has no parent widget and setContextMenu does not take ownership, so it is deleted here.
QtTrayIcon::~QtTrayIcon() { delete m_menu; }

void QtTrayIcon::buildMenu() {
  m_menu = new QMenu(QStringLiteral("TASK"));
  m_menu->setObjectName(QStringLiteral("TASK"));
  // Keeps the address of the callback member, not its value: callbacks assigned after construction
  // still work, and an empty one makes the click do nothing.
  auto own = [this](const QString& text, std::function<void()>* handler) {
    QAction* a = m_menu->addAction(text);
    connect(a, &QAction::triggered, this, [handler] {
      if (*handler) (*handler)();
    });
  };
  own(QStringLiteral(u"显示窗口"), &onShowWindow);
  own(QStringLiteral(u"隐藏窗口"), &onHideWindow);
  m_menu->addSeparator();
  // The frame's commands, offered while the frame offers them.
  struct Item {
    MenuKey key;
    const char16_t* text;
  };
  static const Item frameItems[] = {{MenuKey::Login, u"登录进入"},
                                    {MenuKey::Logout, u"退出登录"},
                                    {MenuKey::Disconnect, u"断网断线"},
                                    {MenuKey::Separator, u""},
                                    {MenuKey::Exit, u"退出"}};
  for (const Item& item : frameItems) {
    if (item.key == MenuKey::Separator) {
      m_menu->addSeparator();
      continue;
    }
    QAction* a = m_menu->addAction(QString::fromUtf16(item.text));
    // Marks the item as mirroring a frame action, which lets the refresh below tell it from the
    // window items and separators.
    a->setProperty("frameKey", static_cast<int>(item.key));
    connect(a, &QAction::triggered, this, [this, key = item.key] {
      // Looked up at the click, so an action that is absent or was disabled since the menu opened
      // is not triggered.
      QAction* target = m_frame.action(key);
      if (target && target->isEnabled()) target->trigger();
    });
  }
  connect(m_menu, &QMenu::aboutToShow, this, [this] {
    for (QAction* a : m_menu->actions()) {
      const QVariant key = a->property("frameKey");
      if (!key.isValid()) continue;
      QAction* target = m_frame.action(static_cast<MenuKey>(key.toInt()));
      // An item whose frame action is absent is greyed out as well.
      a->setEnabled(target && target->isEnabled());
    }
  });
}

bool QtTrayIcon::available() const { return QSystemTrayIcon::isSystemTrayAvailable(); }

void QtTrayIcon::setIcon(TrayIconKind kind) { m_tray->setIcon(picture(kind)); }

void QtTrayIcon::setTip(const std::string& tip) { m_tray->setToolTip(toQString(tip)); }

void QtTrayIcon::show() {
  // Where no notification area exists the icon is never shown: nothing may
  // count on it to bring a window back.
  if (!available()) return;
  m_tray->show();
  m_shown = true;
}

void QtTrayIcon::hide() {
  m_tray->hide();
  m_shown = false;
}

}  // namespace velko
