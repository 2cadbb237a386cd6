#include "echo_option.h"

namespace velko::demo {

namespace {
const std::string kWillEcho = "\xFF\xFB\x01";
const std::string kWontEcho = "\xFF\xFC\x01";
}  // namespace

std::string EchoOption::offer() {
  m_wanted = true;
  if (m_state == State::Off) m_state = State::Offered;
  // Announced again while it holds: harmless, and a client that connected in
  // the middle of a retry still learns it.
  return kWillEcho;
}

std::string EchoOption::withdraw() {
  m_wanted = false;
  if (m_state != State::On) return {};
  m_state = State::Off;
  return kWontEcho;
}

std::string EchoOption::answer(bool clientAgrees) {
  const State before = m_state;
  if (!clientAgrees) {
    m_state = State::Off;
    // An echo that was on is confirmed off; a refused offer needs no word.
    return before == State::On ? kWontEcho : std::string{};
  }
  if (before == State::On) return {};
  if (before == State::Offered && m_wanted) {
    m_state = State::On;
    return {};
  }
  // Agreed to an offer withdrawn since, or asked unasked: the echo stays off.
  m_state = State::Off;
  return kWontEcho;
}

}  // namespace velko::demo
