#include "platform/qt/qt_ui_thread.h"

#include <QMetaObject>
#include <QThread>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace velko {

namespace {

// The worker's side of one call: the task's end, or its event discarded with
// the object. The hand-over takes this std::mutex on both threads, so that
// what one thread wrote is seen by the other through a lock that every
// checker (ThreadSanitizer among them) can see, not only Qt's own.
struct Handshake {
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
};

// Signals the end when the posted call goes, whether it ran or was dropped.
struct Release {
  std::shared_ptr<Handshake> handshake;
  ~Release() {
    std::lock_guard<std::mutex> lock(handshake->mutex);
    handshake->done = true;
    handshake->finished.notify_all();
  }
};

}  // namespace

void QtUiThread::runAndWait(const std::function<void()>& task) {
  if (QThread::currentThread() == m_uiObject->thread()) {
    task();
    return;
  }
  auto handshake = std::make_shared<Handshake>();
  auto release = std::make_shared<Release>();
  release->handshake = handshake;
  {
    std::lock_guard<std::mutex> lock(handshake->mutex);
  }
  QMetaObject::invokeMethod(
      m_uiObject,
      [&task, handshake, release]() {
        { std::lock_guard<std::mutex> lock(handshake->mutex); }
        task();
      },
      Qt::QueuedConnection);
  release.reset();
  std::unique_lock<std::mutex> lock(handshake->mutex);
  handshake->finished.wait(lock, [&] { return handshake->done; });
}

}  // namespace velko
