/*
 * Turns SIGTERM and SIGINT into ordinary calls from Qt's event loop. The handler writes the signal
 * number as one byte into a pipe, and a notifier on the read end passes each byte to the callback.
 * The pipe is static because a signal handler has no object, so only one instance may exist at a
 * time.
 */
#include "unix_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>

namespace velko {

int UnixSignals::s_pipe[2] = {-1, -1};

void UnixSignals::handler(int sig) {
  unsigned char b = static_cast<unsigned char>(sig);
  // write() is one of the few calls allowed inside a signal handler; the callback itself must wait
  // for the event loop.
  [[maybe_unused]] ssize_t n = ::write(s_pipe[1], &b, 1);
}

UnixSignals::UnixSignals(std::function<void(int)> onSignal, QObject* parent)
    : QObject(parent), m_onSignal(std::move(onSignal)) {
  // Non-blocking, so the read loop below ends when the pipe is empty and the handler cannot hang
  // on a full one. If this fails, no handlers are installed.
  if (::pipe2(s_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  m_notifier = new QSocketNotifier(s_pipe[0], QSocketNotifier::Read, this);
  connect(m_notifier, &QSocketNotifier::activated, this, [this]() {
    unsigned char b = 0;
    while (::read(s_pipe[0], &b, 1) == 1) {
      if (m_onSignal) m_onSignal(b);
    }
  });
  struct sigaction sa {};
  sa.sa_handler = &UnixSignals::handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &sa, nullptr);
  ::sigaction(SIGINT, &sa, nullptr);
}

// The default actions return before the pipe is closed, so a late signal does not write to a
// closed descriptor.
UnixSignals::~UnixSignals() {
  ::signal(SIGTERM, SIG_DFL);
  ::signal(SIGINT, SIG_DFL);
  if (s_pipe[0] >= 0) ::close(s_pipe[0]);
  if (s_pipe[1] >= 0) ::close(s_pipe[1]);
  s_pipe[0] = s_pipe[1] = -1;
}

}  // namespace velko
