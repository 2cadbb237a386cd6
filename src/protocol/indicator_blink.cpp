/*
 * Swaps the indicator's two pictures on a repeating timer and notifies listeners only when the
 * picture really changes.
 */
#include "protocol/indicator_blink.h"

#include "platform/scheduler.h"

namespace velko {

IndicatorBlink::IndicatorBlink(Scheduler& scheduler) : m_scheduler(scheduler) {}

// The timer's callback captures this, so it must not outlive the object.
IndicatorBlink::~IndicatorBlink() { m_scheduler.stopTimer(kTimerId); }

void IndicatorBlink::startBlinking() {
  m_blinking = true;
  // 1 - m_picture turns 0 into 1 and 1 into 0.
  m_scheduler.startTimer(kTimerId, kIntervalMs, true, [this] { setPicture(1 - m_picture); });
}

void IndicatorBlink::stopBlinking() {
  m_scheduler.stopTimer(kTimerId);
  m_blinking = false;
  setPicture(0);
}

void IndicatorBlink::setPicture(int picture) {
  if (picture == m_picture) return;
  m_picture = picture;
  changed.notify();
}

}  // namespace velko
