#include "net/host_lookup.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <thread>

namespace velko {

// Shared by the owner and the lookup's thread; the last of them closes the eventfd,
// so the thread's write never reaches a closed (or reused) descriptor.
struct HostLookup::Pending {
  int fd = -1;
  std::mutex mutex;
  bool finished = false;
  ~Pending() {
    if (fd >= 0) ::close(fd);
  }
};

HostLookup::HostLookup(Reactor& reactor) : m_reactor(reactor) {}

HostLookup::~HostLookup() { cancel(); }

bool HostLookup::start(Work work, Done done) {
  cancel();
  auto pending = std::make_shared<Pending>();
  pending->fd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (pending->fd < 0) return false;
  try {
    std::thread([pending, work = std::move(work)] {
      work();
      {
        // The mutex hands what the work wrote to the user-interface thread.
        std::lock_guard<std::mutex> lock(pending->mutex);
        pending->finished = true;
      }
      const std::uint64_t one = 1;
      [[maybe_unused]] ssize_t written = ::write(pending->fd, &one, sizeof one);
    }).detach();
  } catch (const std::system_error& e) {
    errno = e.code().value() != 0 ? e.code().value() : EAGAIN;
    return false;
  }
  m_pending = std::move(pending);
  m_done = std::move(done);
  m_reactor.watch(m_pending->fd, IoEvent::Read, [this](int, IoEvent) { finish(); });
  return true;
}

void HostLookup::cancel() {
  if (!m_pending) return;
  m_reactor.unwatch(m_pending->fd);
  m_pending.reset();
  m_done = nullptr;
}

void HostLookup::finish() {
  if (!m_pending) return;
  {
    std::lock_guard<std::mutex> lock(m_pending->mutex);
    if (!m_pending->finished) return;
  }
  // done may start the next lookup or destroy the owner: nothing of this
  // lookup is touched after it.
  Done done = std::move(m_done);
  cancel();
  if (done) done();
}

}  // namespace velko
