#include "shell/ui/qt_frame_window.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace velko {

QtFrameWindow::QtFrameWindow(QWidget& window, std::function<void()> focusInput)
    : QObject(&window), m_window(window), m_focusInput(std::move(focusInput)) {
  m_window.installEventFilter(this);
}

QtFrameWindow::~QtFrameWindow() = default;

bool QtFrameWindow::isVisible() const { return m_window.isVisible(); }

void QtFrameWindow::hide() { m_window.hide(); }

void QtFrameWindow::show() {
  // A window hidden while minimised comes back in its normal state.
  if (m_window.isMinimized()) m_window.setWindowState(m_window.windowState() & ~Qt::WindowMinimized);
  m_window.show();
}

void QtFrameWindow::minimise() { m_window.showMinimized(); }

void QtFrameWindow::activate() {
  m_window.raise();
  m_window.activateWindow();
}

void QtFrameWindow::focusInput() {
  if (m_focusInput) m_focusInput();
}

bool QtFrameWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched != &m_window) return false;
  switch (event->type()) {
    case QEvent::WindowActivate:
      if (!m_window.isMinimized()) focusInput();
      break;
    case QEvent::WindowStateChange:
      // Hidden once the state change is done: hiding inside it leaves the
      // window manager a window it was still minimising.
      if (m_window.isMinimized() && m_hidesOnMinimise && m_hidesOnMinimise())
        QTimer::singleShot(0, this, [this] {
          if (m_window.isMinimized()) m_window.hide();
        });
      break;
    default:
      break;
  }
  return false;
}

}  // namespace velko
