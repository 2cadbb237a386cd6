#pragma once
// SIGTERM and SIGINT (a desktop logout, Ctrl+C in a terminal) turned into a
// call on the UI thread through a self-pipe.

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace velko {

class UnixSignals : public QObject {
 public:
  explicit UnixSignals(std::function<void(int)> onSignal, QObject* parent = nullptr);
  ~UnixSignals() override;

 private:
  static void handler(int sig);
  static int s_pipe[2];
  QSocketNotifier* m_notifier = nullptr;
  std::function<void(int)> m_onSignal;
};

}  // namespace velko
