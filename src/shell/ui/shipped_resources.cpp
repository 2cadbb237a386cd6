/*
 * Reads every readable file below the resource root into memory, paired with its path relative to
 * that root.
 */
#include "shell/ui/shipped_resources.h"

#include <QDirIterator>
#include <QFile>

namespace velko {

std::vector<ShippedFile> ShippedResourceFiles() {
  static const QString root = QStringLiteral(":/shipped/");
  std::vector<ShippedFile> files;
  QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QString path = it.next();
    QFile f(path);
    // A resource that cannot be opened is left out without stopping the rest.
    if (!f.open(QIODevice::ReadOnly)) continue;
    QByteArray content = f.readAll();
    // Cutting the 10 characters of the root turns ":/shipped/readme.txt" into "readme.txt";
    // subfolders stay in the name.
    files.push_back({path.mid(root.size()).toStdString(), content.toStdString()});
  }
  return files;
}

}  // namespace velko
