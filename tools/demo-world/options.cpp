/*
 * Turns the command line into settings in one pass from left to right, with the help text beside
 * it. Options write straight into the struct passed in, so what is not named keeps its default, a
 * repeated option overrides the earlier one, and a failed parse leaves the changes made before it.
 * The icon port is worked out last, as it depends on the game port.
 */
#include "options.h"

#include <charconv>

namespace velko::demo {

namespace {

// The whole text must be a number in range: "80x", "+80", " 80" and an empty text all fail, and
// out then keeps its old value.
bool toInt(const std::string& text, int low, int high, int& out) {
  int n = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc() || end != text.data() + text.size() || n < low || n > high) return false;
  out = n;
  return true;
}

}  // namespace

// The defaults are written out as text, so a new option or a changed default has to be entered
// here by hand.
std::string usageText() {
  return "usage: demo-world [options]\n"
         "  --port N                game port on 127.0.0.1 (default 6716; 0 picks a free port)\n"
         "  --http-port N|off       icon port (default: game port + 1; 0 picks a free port)\n"
         "  --tls-port N            the game over TLS on this port too (0 picks a free port)\n"
         "  --tls-cert FILE         its certificate (PEM; default: a self-signed one for localhost)\n"
         "  --tls-key FILE          its private key (PEM; default: in the certificate file)\n"
         "  --data DIR              folder of the players file (default ./demo-world-data)\n"
         "  --once                  exit when the last player has left\n"
         "  --test-hooks            accept the #inject and #inject-to test commands\n"
         "  --login-timeout SEC     drop connections that have not logged in (default 120)\n"
         "  --handshake-modulus N   modulus of the handshake check value, 1-100 (default 97)\n"
         "  --handshake-identity T  first identity text of the handshake (default Velko)\n"
         "  --handshake-platform T  second identity text of the handshake (default Linux)\n"
         "  --help                  this text\n";
}

bool parseOptions(const std::vector<std::string>& args, Options& o, std::string& error) {
  bool httpPortGiven = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument whatever it looks like, and moves i so that the loop does not read
    // it again as an option.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    int n = 0;
    if (a == "--help" || a == "-h") {
      // Parsing goes on after this, so a bad argument further on still makes the call fail.
      o.help = true;
    } else if (a == "--once") {
      o.server.once = true;
    } else if (a == "--test-hooks") {
      o.game.testHooks = true;
    } else if (a == "--port") {
      // The comma operator sets the message first and then returns false.
      if (!value(v) || !toInt(v, 0, 65535, o.server.port)) return error = "bad --port", false;
    } else if (a == "--http-port") {
      if (!value(v)) return false;
      httpPortGiven = true;
      if (v == "off") o.server.httpPort = -1;
      else if (!toInt(v, 0, 65535, o.server.httpPort)) return error = "bad --http-port", false;
    } else if (a == "--tls-port") {
      if (!value(v) || !toInt(v, 0, 65535, o.server.tlsPort)) return error = "bad --tls-port", false;
    } else if (a == "--tls-cert") {
      if (!value(v) || v.empty()) return error = "bad --tls-cert", false;
      o.server.tlsCertificateFile = v;
    } else if (a == "--tls-key") {
      if (!value(v) || v.empty()) return error = "bad --tls-key", false;
      o.server.tlsKeyFile = v;
    } else if (a == "--data") {
      if (!value(v) || v.empty()) return error = "bad --data", false;
      o.dataFolder = v;
    } else if (a == "--login-timeout") {
      if (!value(v) || !toInt(v, 1, 86400, n)) return error = "bad --login-timeout", false;
      o.server.loginTimeoutMs = static_cast<std::int64_t>(n) * 1000;
    } else if (a == "--handshake-modulus") {
      if (!value(v) || !toInt(v, 1, 100, o.game.handshake.modulus)) return error = "bad --handshake-modulus", false;
    } else if (a == "--handshake-identity") {
      if (!value(v)) return false;
      o.game.handshake.identity = v;
    } else if (a == "--handshake-platform") {
      if (!value(v)) return false;
      o.game.handshake.platform = v;
    } else {
      error = "unknown option " + a;
      return false;
    }
  }
  // Waits until the loop is over because --port may come after other options: 6716 gives 6717, 0
  // stays 0, and 65535 wraps to 0, a free port.
  if (!httpPortGiven) o.server.httpPort = o.server.port == 0 ? 0 : (o.server.port + 1) % 65536;
  return true;
}

}  // namespace velko::demo
