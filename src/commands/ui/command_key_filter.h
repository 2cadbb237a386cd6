#pragma once
// The frame's key pre-processing on Qt: every key press meant for a widget of
// the frame passes here first. The keypad's digits are told from the main
// row's by Qt::KeypadModifier.

#include <QObject>

#include "commands/key_preprocessor.h"

class QKeyEvent;
class QWidget;

namespace velko {

class CommandKeyFilter : public QObject {
  Q_OBJECT

 public:
  // Install on the application (qApp->installEventFilter) so that keys reach
  // us before the focused widget; only keys of frame's window are looked at.
  CommandKeyFilter(KeyPreprocessor& keys, QWidget* frame, QObject* parent = nullptr);

  static KeyStroke StrokeOf(const QKeyEvent& event);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  KeyPreprocessor& m_keys;
  QWidget* m_frame;
};

}  // namespace velko
