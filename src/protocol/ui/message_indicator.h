#pragma once
// The small indicator of waiting messages in the frame ("_qicon"): a 16 x 16
// picture that blinks while messages wait. A double-click asks for the
// waiting messages (the frame's command 1524).

#include <QWidget>
#include <memory>

#include "common/signal.h"
#include "protocol/indicator_blink.h"

namespace velko {

class Scheduler;

class MessageIndicator : public QWidget {
  Q_OBJECT

 public:
  // `scheduler` is the indicator's own (its blink timer 400).
  explicit MessageIndicator(std::unique_ptr<Scheduler> scheduler, QWidget* parent = nullptr);
  ~MessageIndicator() override;

  // What the arrival rule and the tray start and stop.
  MessageIndicatorControl& control() { return *m_blink; }
  const IndicatorBlink& blink() const { return *m_blink; }

  QSize sizeHint() const override { return {16, 16}; }

 signals:
  void doubleClicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  std::unique_ptr<Scheduler> m_scheduler;
  std::unique_ptr<IndicatorBlink> m_blink;
  Connection m_repaint;
};

}  // namespace velko
