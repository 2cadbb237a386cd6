/*
 * Converts site descriptions in both directions, changing line breaks while the text is a QString.
 */
#include "sites/ui/site_text.h"

#include "platform/qt/qt_text.h"

namespace velko {

QString introToQString(const std::string& gbkText) {
  QString text = toQString(gbkText);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return text;
}

std::string introFromQString(const QString& text) {
  QString t = text;
  // Must come first: otherwise the CR of "a\r\nb" would become a second LF and one break would
  // turn into two.
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  t.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  return fromQString(t);
}

}  // namespace velko
