#include "platform/qt/qt_ui_thread.h"

#include <QMetaObject>
#include <QThread>

namespace velko {

void QtUiThread::runAndWait(const std::function<void()>& task) {
  if (QThread::currentThread() == m_uiObject->thread()) {
    task();
    return;
  }
  QMetaObject::invokeMethod(m_uiObject, [&task]() { task(); }, Qt::BlockingQueuedConnection);
}

}  // namespace velko
