/*
 * Pauses by running a nested event loop until a one-shot timer quits it.
 */
#include "automation/script/ui/script_wait.h"

#include <QEventLoop>
#include <QTimer>

namespace velko {

void waitKeepingWindowAlive(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace velko
