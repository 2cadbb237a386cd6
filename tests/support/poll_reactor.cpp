/*
 * Callbacks are kept by descriptor, one per descriptor, and runOnce() turns them into a poll()
 * set, waits once and calls those whose events came. runUntil() repeats that until its condition
 * holds or the time is up.
 */
#include "support/poll_reactor.h"

#include <poll.h>

#include <vector>

namespace velko::test {

void PollReactor::watch(int fd, IoEvent events, Callback callback) {
  m_watches[fd] = Watch{events, std::move(callback)};
}

void PollReactor::unwatch(int fd) { m_watches.erase(fd); }

int PollReactor::runOnce(int timeoutMs) {
  // A snapshot: callbacks may watch and unwatch while it is walked, so each descriptor is looked
  // up again before its call.
  std::vector<pollfd> fds;
  for (const auto& [fd, w] : m_watches) {
    short ev = 0;
    if (hasEvent(w.events, IoEvent::Read)) ev |= POLLIN;
    if (hasEvent(w.events, IoEvent::Write)) ev |= POLLOUT;
    fds.push_back(pollfd{fd, ev, 0});
  }
  if (fds.empty()) return 0;
  int n = ::poll(fds.data(), fds.size(), timeoutMs);
  // A timeout and a failed poll(), such as one cut short by a signal, both count as nothing
  // dispatched.
  if (n <= 0) return 0;
  int dispatched = 0;
  for (const pollfd& p : fds) {
    if (p.revents == 0) continue;
    auto it = m_watches.find(p.fd);
    if (it == m_watches.end()) continue;  // unwatched by an earlier callback
    IoEvent ready = IoEvent::None;
    // Hang-up and error count as readable, so that a reader wakes and learns of them from its own
    // read.
    if (p.revents & (POLLIN | POLLHUP | POLLERR)) ready = ready | IoEvent::Read;
    if (p.revents & (POLLOUT | POLLERR)) ready = ready | IoEvent::Write;
    IoEvent wanted = IoEvent(unsigned(ready) & unsigned(it->second.events));
    if (wanted == IoEvent::None) continue;
    // A copy keeps the callback alive if it unwatches its own descriptor.
    Callback cb = it->second.callback;
    cb(p.fd, wanted);
    ++dispatched;
  }
  return dispatched;
}

bool PollReactor::runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return done();
    // Slices of at most 50 ms let done() be asked again even when no descriptor stirs.
    runOnce(static_cast<int>(std::min<long long>(left.count(), 50)));
  }
  return true;
}

}  // namespace velko::test
