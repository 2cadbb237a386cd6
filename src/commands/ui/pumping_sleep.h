#pragma once
// The waits of a typed command line run on the UI thread. This sleep keeps
// the window painting and the socket read while it waits, but lets no key or
// click through, so a second line cannot start inside the first.

#include <QPointer>
#include <cstdint>
#include <functional>

class QEventLoop;
class QObject;

namespace velko {

class PumpingSleep {
 public:
  void sleep(std::int64_t ms);
  // Ends a running sleep at once (at exit).
  void cancel();

  // For CommandSender::setStopPump: carries out the frame commands that the
  // worker posted to uiObject while the UI thread waits for the worker to end.
  static std::function<void()> StopPumpFor(QObject* uiObject);

 private:
  QPointer<QEventLoop> m_loop;
};

}  // namespace velko
