#pragma once
// The one crossing between the core's GBK bytes and Qt's Unicode.

#include <QString>
#include <string>
#include <string_view>

namespace velko {

QString toQString(std::string_view gbkText);
std::string fromQString(const QString& text);

}  // namespace velko
