/*
 * Shows the blink's current picture: each change schedules a repaint, and paintEvent asks for the
 * picture only then, so several quick changes may end in one painting.
 */
#include "protocol/ui/message_indicator.h"

#include <QMouseEvent>
#include <QPainter>

#include "platform/scheduler.h"
#include "protocol/ui/chat_pictures.h"

namespace velko {

// m_blink is built from *m_scheduler, so the class must declare m_scheduler first.
MessageIndicator::MessageIndicator(std::unique_ptr<Scheduler> scheduler, QWidget* parent)
    : QWidget(parent), m_scheduler(std::move(scheduler)), m_blink(std::make_unique<IndicatorBlink>(*m_scheduler)) {
  setObjectName(QStringLiteral("_qicon"));
  setWindowTitle(QStringLiteral("_qicon"));
  setFixedSize(16, 16);
  m_repaint = m_blink->changed.connect([this] { update(); });
}

MessageIndicator::~MessageIndicator() = default;

void MessageIndicator::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawPixmap(0, 0, indicatorPicture(m_blink->picture()));
}

void MessageIndicator::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) emit doubleClicked();
}

}  // namespace velko
