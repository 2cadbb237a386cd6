// velko [host:port]
#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QStringList>

#include "application.h"
#include "common/paths.h"
#include "unix_signals.h"

int main(int argc, char** argv) {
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
