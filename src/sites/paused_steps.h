#pragma once
// Steps that wait a pause before they run, one after the other, on one timer
// of a Scheduler. A pause never blocks the UI thread: the window keeps
// running while the steps wait, and the order of the steps is kept, so a
// later batch (the files of the character just logged in) never overtakes an
// earlier one (the files loaded at start-up).

#include <deque>
#include <functional>

namespace velko {

class Scheduler;

class PausedSteps {
 public:
  PausedSteps(Scheduler& scheduler, int timerId);
  ~PausedSteps();
  PausedSteps(const PausedSteps&) = delete;
  PausedSteps& operator=(const PausedSteps&) = delete;

  // The next step added waits this much longer.
  void pause(int ms);
  // Adds a step after everything already waiting.
  void then(std::function<void()> step);
  // Carries out every waiting step at once, in order, skipping the pauses
  // (the exit path: nothing may be left half-loaded before the files are saved).
  void runAllNow();
  // Drops every waiting step.
  void clear();
  bool idle() const { return m_steps.empty(); }

 private:
  struct Step {
    int delayMs;
    std::function<void()> run;
  };
  void arm();
  void fire();

  Scheduler& m_scheduler;
  int m_timerId;
  std::deque<Step> m_steps;
  int m_pendingPause = 0;
  bool m_running = false;
};

}  // namespace velko
