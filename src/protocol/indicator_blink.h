#pragma once
// The blinking of the waiting-message indicator: while it blinks, its timer
// (400, every 500 ms) swaps its two pictures; stopped, it shows the first.

#include "common/signal.h"
#include "protocol/chat_ports.h"

namespace velko {

class Scheduler;

class IndicatorBlink : public MessageIndicatorControl {
 public:
  static constexpr int kTimerId = 400;
  static constexpr int kIntervalMs = 500;

  // `scheduler` is the indicator's own.
  explicit IndicatorBlink(Scheduler& scheduler);
  ~IndicatorBlink() override;
  IndicatorBlink(const IndicatorBlink&) = delete;
  IndicatorBlink& operator=(const IndicatorBlink&) = delete;

  void startBlinking() override;
  void stopBlinking() override;

  bool blinking() const { return m_blinking; }
  // 0 or 1: the picture shown now.
  int picture() const { return m_picture; }

  // The picture changed: repaint.
  Signal<> changed;

 private:
  void setPicture(int picture);

  Scheduler& m_scheduler;
  bool m_blinking = false;
  int m_picture = 0;
};

}  // namespace velko
