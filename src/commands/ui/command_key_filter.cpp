/*
 * Translates Qt key presses into KeyStroke values and offers them to the key preprocessor before
 * the focused widget gets them. The event filter picks out the one delivery that counts, StrokeOf
 * converts it, and the preprocessor's answer decides whether the key travels on.
 */
#include "commands/ui/command_key_filter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace velko {

CommandKeyFilter::CommandKeyFilter(KeyPreprocessor& keys, QWidget* frame, QObject* parent)
    : QObject(parent), m_keys(keys), m_frame(frame) {}

// Ctrl is the only modifier recorded. Keys with no match become Other, the keypad's 0 among them.
KeyStroke CommandKeyFilter::StrokeOf(const QKeyEvent& event) {
  KeyStroke stroke;
  stroke.ctrl = event.modifiers().testFlag(Qt::ControlModifier);
  const bool keypad = event.modifiers().testFlag(Qt::KeypadModifier);
  const int key = event.key();
  if (keypad && key >= Qt::Key_1 && key <= Qt::Key_9) {
    // Relies on Keypad1 to Keypad9 being consecutive in KeyCode: a keypad 5 is Key_1 + 4 and
    // becomes Keypad1 + 4.
    stroke.code = static_cast<KeyCode>(static_cast<int>(KeyCode::Keypad1) + (key - Qt::Key_1));
    return stroke;
  }
  if (keypad && key == Qt::Key_Slash) {
    stroke.code = KeyCode::KeypadDivide;
    return stroke;
  }
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) {
    stroke.code = static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - Qt::Key_F1));
    return stroke;
  }
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: stroke.code = KeyCode::Enter; break;
    case Qt::Key_Escape: stroke.code = KeyCode::Escape; break;
    case Qt::Key_Shift: stroke.code = KeyCode::Shift; break;
    case Qt::Key_Control: stroke.code = KeyCode::Control; break;
    case Qt::Key_Alt: stroke.code = KeyCode::Alt; break;
    case Qt::Key_Pause: stroke.code = KeyCode::Pause; break;
    case Qt::Key_CapsLock: stroke.code = KeyCode::CapsLock; break;
    case Qt::Key_PageUp: stroke.code = KeyCode::PageUp; break;
    case Qt::Key_PageDown: stroke.code = KeyCode::PageDown; break;
    case Qt::Key_Up: stroke.code = KeyCode::Up; break;
    case Qt::Key_Down: stroke.code = KeyCode::Down; break;
    case Qt::Key_A: stroke.code = KeyCode::A; break;
    case Qt::Key_C: stroke.code = KeyCode::C; break;
    case Qt::Key_V: stroke.code = KeyCode::V; break;
    case Qt::Key_X: stroke.code = KeyCode::X; break;
    default: stroke.code = KeyCode::Other; break;
  }
  return stroke;
}

bool CommandKeyFilter::eventFilter(QObject* watched, QEvent* event) {
  // An application-wide filter also sees the native window object that gets the key before any
  // widget does; the widget test drops that delivery.
  if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return QObject::eventFilter(watched, event);
  auto* widget = static_cast<QWidget*>(watched);
  // A key press travels on to parents and inner widgets; look at it once, where it starts.
  QWidget* focus = QApplication::focusWidget();
  // With no focus widget the key goes to the window, so the frame itself counts as the start.
  bool origin = focus != nullptr ? widget == focus : widget == m_frame;
  // A dialog is its own window even when the frame is its parent, so its keys pass untouched.
  if (!origin || widget->window() != m_frame) return QObject::eventFilter(watched, event);
  // Returning true ends the event here, and the focused widget never sees the key.
  return m_keys.HandleKeyDown(StrokeOf(*static_cast<QKeyEvent*>(event)));
}

}  // namespace velko
