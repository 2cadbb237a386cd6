// velko [host:port]
#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QStringList>
#include <cstdio>

#include "application.h"
#include "common/paths.h"
#include "platform/qt/qt_secret_store.h"
#include "platform/qt/session_bus_probe.h"
#include "unix_signals.h"

int main(int argc, char** argv) {
  // Before Qt starts: its menu bar and theme code connect to the session bus
  // and would wait without end on one that accepts and never answers.
  if (velko::forgetSilentSessionBus(velko::QtSecretStore::kDefaultTimeout)) {
    std::fprintf(stderr, "velko: the session bus does not answer; going on without it\n");
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Velko"));

  QStringList args = QApplication::arguments();
  args.removeFirst();
  const std::string commandLine = args.join(QLatin1Char(' ')).toStdString();
  std::filesystem::path exeDir = QDir(QApplication::applicationDirPath()).absolutePath().toStdString();

  velko::Application velkoApp(velko::resolveProgramFolder(exeDir), commandLine);
  // Watched from the first dialog on: a logout during the site selection ends cleanly too.
  velko::UnixSignals signalWatch([&velkoApp](int) { velkoApp.exitNow(); });
  if (!velkoApp.start()) return 0;
  int rc = QApplication::exec();
  velkoApp.shutdown();
  return rc;
}
