// The Qt secret store over QtKeychain with no session bus, with a bus that
// never answers and, where the machine has one, a throw-away keyring. The
// keychain keeps one bus connection and one job queue per process, so each
// case runs the calls in a child process of this test program.
#include "platform/qt/qt_secret_store.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <cstdio>
#include <cstring>

#include "common/text_codec.h"
#include "support/temp_dir.h"

namespace velko::test {
namespace {

using namespace std::chrono_literals;

// The child: store, load, remove, load again; one word per answer and the
// milliseconds the four took. The secret itself is never printed.
TEST(QtSecretStoreChild, DISABLED_Calls) {
  QtSecretStore store("Velko-test");
  const std::string secret = gbk(u8"口令") + "p@ss";
  QElapsedTimer clock;
  clock.start();
  bool stored = store.storeSecret("proxy", secret);
  std::optional<std::string> loaded = store.loadSecret("proxy");
  bool removed = store.removeSecret("proxy");
  std::optional<std::string> after = store.loadSecret("proxy");
  std::printf("RESULT %s %s %s %s %lld\n", stored ? "stored" : "refused",
              !loaded ? "none" : (*loaded == secret ? "same" : "other"), removed ? "removed" : "refused",
              after ? "still" : "none", static_cast<long long>(clock.elapsed()));
  std::fflush(stdout);
}

// A unix socket that takes connections into its backlog and never reads or
// answers: a session bus that hangs.
class SilentSocket {
 public:
  explicit SilentSocket(const std::filesystem::path& path) {
    m_fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(m_fd, 16) != 0) {
      ADD_FAILURE() << "cannot listen on " << path;
    }
  }
  ~SilentSocket() {
    if (m_fd >= 0) ::close(m_fd);
  }

 private:
  int m_fd = -1;
};

struct ChildRun {
  std::string result;  // the words after RESULT, without the time
  long long ms = -1;
};

ChildRun runChild(const QString& program, QStringList arguments, const QProcessEnvironment& env) {
  arguments << QCoreApplication::applicationFilePath() << "--gtest_also_run_disabled_tests"
            << "--gtest_filter=QtSecretStoreChild.DISABLED_Calls";
  QProcess child;
  child.setProcessEnvironment(env);
  child.setProgram(program);
  child.setArguments(arguments);
  child.start();
  if (!child.waitForFinished(30000)) {
    child.kill();
    child.waitForFinished(5000);
    ADD_FAILURE() << "the child did not end within 30 s";
    return {};
  }
  const std::string out = child.readAllStandardOutput().toStdString();
  ChildRun run;
  std::size_t at = out.find("RESULT ");
  if (at == std::string::npos) {
    ADD_FAILURE() << "no result from the child:\n" << out << child.readAllStandardError().toStdString();
    return run;
  }
  std::string line = out.substr(at + 7, out.find('\n', at) - at - 7);
  std::size_t space = line.rfind(' ');
  run.result = line.substr(0, space);
  run.ms = std::stoll(line.substr(space + 1));
  return run;
}

class QtSecretStoreTest : public ::testing::Test {
 protected:
  QProcessEnvironment envWithBus(const std::string& address) const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DBUS_SESSION_BUS_ADDRESS", QString::fromStdString(address));
    // Never the desktop's own keyring or its files.
    env.insert("HOME", QString::fromStdString(dir.path().string()));
    env.insert("XDG_DATA_HOME", QString::fromStdString((dir.path() / "data").string()));
    env.remove("DISPLAY");
    return env;
  }
  TempDir dir;
};

TEST_F(QtSecretStoreTest, NoSecretServiceAnswersNothingWithinTheBound) {
  SilentSocket silent(dir.path() / "silent-bus");
  struct Case {
    const char* name;
    std::string bus;
    long long boundMs;
  };
  const Case cases[] = {
      {"no session bus", "unix:path=" + (dir.path() / "no-bus").string(), 2000},
      // The first call waits out its bound; the rest are not queued behind it.
      {"a bus that never answers", "unix:path=" + (dir.path() / "silent-bus").string(), 4000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChildRun run = runChild(QCoreApplication::applicationFilePath(), {}, envWithBus(c.bus));
    EXPECT_EQ(run.result, "refused none refused none");
    EXPECT_GE(run.ms, 0);
    EXPECT_LT(run.ms, c.boundMs);
  }
}

TEST_F(QtSecretStoreTest, AKeyringTakesKeepsAndRemovesTheSecret) {
  const QString busRunner = QStandardPaths::findExecutable("dbus-run-session");
  const QString keyring = QStandardPaths::findExecutable("gnome-keyring-daemon");
  if (!QtSecretStore::hasBackend()) GTEST_SKIP() << "built without QtKeychain";
  if (busRunner.isEmpty() || keyring.isEmpty()) GTEST_SKIP() << "no dbus-run-session or gnome-keyring-daemon here";
  // A private bus with a fresh keyring unlocked by a throw-away password,
  // both gone when the child ends.
  QStringList wrapper{"--", "sh", "-c",
                      "printf throwaway | \"$0\" --unlock --components=secrets >/dev/null 2>&1; shift; exec \"$@\"",
                      keyring, "child"};
  QProcessEnvironment env = envWithBus("");
  env.remove("DBUS_SESSION_BUS_ADDRESS");
  ChildRun run = runChild(busRunner, wrapper, env);
  EXPECT_EQ(run.result, "stored same removed none");
}

}  // namespace
}  // namespace velko::test
