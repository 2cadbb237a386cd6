/*
 * Runs queued steps in order on one timer, each after the pause collected before it was added. The
 * timer covers only the front step; when it fires, that step's delay drops to zero and arm() runs
 * it and starts the next wait.
 */
#include "sites/paused_steps.h"

#include "platform/scheduler.h"

namespace velko {

PausedSteps::PausedSteps(Scheduler& scheduler, int timerId) : m_scheduler(scheduler), m_timerId(timerId) {}

// The timer callback holds this object's pointer, so it must not outlive it.
PausedSteps::~PausedSteps() { m_scheduler.stopTimer(m_timerId); }

void PausedSteps::pause(int ms) {
  if (ms > 0) m_pendingPause += ms;
}

void PausedSteps::then(std::function<void()> step) {
  m_steps.push_back({m_pendingPause, std::move(step)});
  m_pendingPause = 0;
  // A step that adds another while running does not arm here; the arm() that is running it picks
  // up the new one.
  if (m_steps.size() == 1 && !m_running) arm();
}

void PausedSteps::arm() {
  // Steps without a pause of their own run as soon as their turn comes.
  while (!m_steps.empty() && m_steps.front().delayMs == 0 && !m_running) {
    Step step = std::move(m_steps.front());
    m_steps.pop_front();
    m_running = true;
    if (step.run) step.run();
    m_running = false;
  }
  if (m_steps.empty()) {
    m_scheduler.stopTimer(m_timerId);
    return;
  }
  m_scheduler.startTimer(m_timerId, m_steps.front().delayMs, false, [this] { fire(); });
}

void PausedSteps::fire() {
  if (m_steps.empty()) return;
  m_steps.front().delayMs = 0;
  arm();
}

void PausedSteps::runAllNow() {
  m_scheduler.stopTimer(m_timerId);
  for (Step& step : m_steps) step.delayMs = 0;
  m_pendingPause = 0;
  arm();
}

void PausedSteps::clear() {
  m_scheduler.stopTimer(m_timerId);
  m_steps.clear();
  m_pendingPause = 0;
}

}  // namespace velko
