/*
 * Timers sit in a map by id, with due times on a clock that starts at 0; advance() hops from one
 * due time to the next, so a callback reads its own due time from nowMs().
 */
#include "support/manual_scheduler.h"

#include <limits>

namespace velko::test {

void ManualScheduler::startTimer(int id, int intervalMs, bool repeating, Callback callback) {
  m_timers[id] = Timer{m_now + intervalMs, intervalMs, repeating, std::move(callback), ++m_generation};
}

void ManualScheduler::stopTimer(int id) { m_timers.erase(id); }

bool ManualScheduler::isTimerActive(int id) const { return m_timers.count(id) != 0; }

int ManualScheduler::intervalOf(int id) const {
  auto it = m_timers.find(id);
  return it == m_timers.end() ? -1 : it->second.interval;
}

void ManualScheduler::advance(std::int64_t ms) {
  const std::int64_t target = m_now + ms;
  for (;;) {
    int nextId = 0;
    std::int64_t nextDue = std::numeric_limits<std::int64_t>::max();
    for (const auto& [id, t] : m_timers) {
      if (t.due < nextDue) { nextDue = t.due; nextId = id; }
    }
    if (nextDue > target) break;
    m_now = nextDue;
    Timer& t = m_timers[nextId];
    std::uint64_t gen = t.generation;
    // A copy, since the callback may stop or restart its own timer and so destroy the stored one.
    Callback cb = t.callback;
    // Done before the call, so that what the callback does to its timer stands. An interval of 0
    // steps by 1 ms, or the loop would never pass the target.
    if (t.repeating) t.due += t.interval > 0 ? t.interval : 1;
    else m_timers.erase(nextId);
    cb();
    (void)gen;
  }
  m_now = target;
}

}  // namespace velko::test
