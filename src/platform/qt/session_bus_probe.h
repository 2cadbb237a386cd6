#pragma once
// Whether the desktop's session bus answers at all, found out within a bound.
//
// The keyring library connects to the session bus synchronously, and a bus
// that accepts the connection but never answers (a hung desktop bus, a stale
// DBUS_SESSION_BUS_ADDRESS after a crash) holds the calling thread, and later
// the exit, for as long as it stays silent. No call of that library can be cut
// short, so the client asks the bus itself first: connect, authenticate and
// say Hello on a socket of its own, each step waited for at most the bound.

#include <chrono>
#include <string>
#include <vector>

namespace velko {

// One transport of a bus address ("unix:path=...", "unix:abstract=...").
struct BusEndpoint {
  enum class Kind { Path, Abstract };
  Kind kind = Kind::Path;
  std::string name;  // unescaped socket path or abstract name
};

// The transports of a D-Bus address list ("a;b", values %-escaped), in order;
// transports the probe cannot reach (tcp, autolaunch, ...) are left out.
std::vector<BusEndpoint> parseBusAddress(const std::string& address);

// The session bus's endpoints from the environment: DBUS_SESSION_BUS_ADDRESS,
// else $XDG_RUNTIME_DIR/bus when that socket exists.
std::vector<BusEndpoint> sessionBusEndpoints();

// True when the first endpoint that takes a connection authenticates and
// answers Hello within `bound` in all.
bool busAnswers(const std::vector<BusEndpoint>& endpoints, std::chrono::milliseconds bound);

// The session bus's answer, asked once per process; later calls give the
// first answer at once.
bool sessionBusAnswers(std::chrono::milliseconds bound);

// Run before the first library touches the bus (Qt's own menu bar and theme
// code do, without a bound): when a session bus is named but does not answer
// within `bound`, the process is pointed at no bus at all, so every later
// connection fails at once instead of waiting. True when it did so.
bool forgetSilentSessionBus(std::chrono::milliseconds bound);

}  // namespace velko
