/*
 * Both directions pass through UTF-8, with the byte count handed over beside the data, so neither
 * conversion relies on a terminating NUL.
 */
#include "platform/qt/qt_text.h"

#include "common/text_codec.h"

namespace velko {

QString toQString(std::string_view gbkText) {
  std::string utf8 = gbkToUtf8(gbkText);
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string fromQString(const QString& text) {
  QByteArray utf8 = text.toUtf8();
  return utf8ToGbk(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

}  // namespace velko
