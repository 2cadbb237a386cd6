/*
 * Hands files, addresses and programs over to the desktop; the returned bool tells whether the
 * request was accepted, not how the opened program fared.
 */
#include "shell/ui/qt_desktop_launcher.h"

#include <QDesktopServices>
#include <QFile>
#include <QProcess>
#include <QUrl>

#include "platform/qt/qt_text.h"

namespace velko {

namespace {
QString pathFromCore(const std::filesystem::path& p) { return QFile::decodeName(QByteArray::fromStdString(p.string())); }
}  // namespace

// Going through fromLocalFile keeps characters such as "#" in a file name part of the path instead
// of starting a URL fragment.
bool QtDesktopLauncher::openFile(const std::filesystem::path& file) {
  return QDesktopServices::openUrl(QUrl::fromLocalFile(pathFromCore(file)));
}

bool QtDesktopLauncher::openAddress(const std::string& address) {
  QUrl url(toQString(address), QUrl::TolerantMode);
  // Tolerant parsing accepts plain text as a relative URL, so the scheme is checked too:
  // "readme.txt" is valid but has no scheme and is refused.
  if (!url.isValid() || url.scheme().isEmpty()) return false;
  return QDesktopServices::openUrl(url);
}

// The program gets no arguments and starts in its own folder, so files it opens by relative path
// are found beside it.
bool QtDesktopLauncher::startProgram(const std::filesystem::path& program) {
  return QProcess::startDetached(pathFromCore(program), {}, pathFromCore(program.parent_path()));
}

}  // namespace velko
