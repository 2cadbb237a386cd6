#pragma once
// Runs a blocking name lookup on a thread of its own, so that a name server
// that never answers cannot freeze the window, and hands the end of it back
// on the user-interface thread through the Reactor (an eventfd it watches).
//
// One lookup at a time: start() cancels the one still running. A cancelled
// lookup (cancel(), start() again, or the object destroyed) never calls its
// done function; its thread ends whenever the resolver returns and drops
// what it found. The work runs on the lookup's thread and must not touch the
// owner: it writes into state it shares with done (a shared_ptr it captured).

#include <functional>
#include <memory>

#include "platform/reactor.h"

namespace velko {

class HostLookup {
 public:
  using Work = std::function<void()>;
  using Done = std::function<void()>;

  explicit HostLookup(Reactor& reactor);
  ~HostLookup();
  HostLookup(const HostLookup&) = delete;
  HostLookup& operator=(const HostLookup&) = delete;

  // False when no thread or eventfd could be had (errno tells why).
  bool start(Work work, Done done);
  void cancel();
  bool running() const { return m_pending != nullptr; }

 private:
  struct Pending;
  void finish();

  Reactor& m_reactor;
  std::shared_ptr<Pending> m_pending;
  Done m_done;
};

}  // namespace velko
