#include "platform/qt/qt_reactor.h"

#include <QSocketNotifier>

namespace velko {

struct QtReactor::Watch {
  Callback callback;
  std::unique_ptr<QSocketNotifier> read;
  std::unique_ptr<QSocketNotifier> write;
  // A callback that is running keeps its watch alive (it may open a modal
  // dialog with a loop of its own); an ended watch is silenced at once, so
  // that the descriptor can be closed and its number given to another.
  void end() {
    callback = nullptr;
    if (read) read->setEnabled(false);
    if (write) write->setEnabled(false);
  }
  ~Watch() {
    // Notifiers may be destroyed from inside their own signal: defer.
    if (read) { read->setEnabled(false); read.release()->deleteLater(); }
    if (write) { write->setEnabled(false); write.release()->deleteLater(); }
  }
};

QtReactor::QtReactor() = default;
QtReactor::~QtReactor() = default;

void QtReactor::watch(int fd, IoEvent events, Callback callback) {
  unwatch(fd);
  auto w = std::make_shared<Watch>();
  w->callback = std::move(callback);
  std::weak_ptr<Watch> weak = w;
  auto hook = [weak, fd](QSocketNotifier* n, IoEvent ev) {
    QObject::connect(n, &QSocketNotifier::activated, n, [weak, fd, ev]() {
      if (auto self = weak.lock()) {
        auto cb = self->callback;
        if (cb) cb(fd, ev);
      }
    });
  };
  if (hasEvent(events, IoEvent::Read)) {
    w->read = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    hook(w->read.get(), IoEvent::Read);
  }
  if (hasEvent(events, IoEvent::Write)) {
    w->write = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Write);
    hook(w->write.get(), IoEvent::Write);
  }
  m_watches[fd] = std::move(w);
}

void QtReactor::unwatch(int fd) {
  auto it = m_watches.find(fd);
  if (it == m_watches.end()) return;
  it->second->end();
  m_watches.erase(it);
}

}  // namespace velko
