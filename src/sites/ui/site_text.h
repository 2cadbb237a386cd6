#pragma once
// Line breaks between the core's CR LF descriptions and Qt's text boxes.

#include <QString>
#include <string>

namespace velko {

// A GBK text with CR LF line breaks, for a text box.
QString introToQString(const std::string& gbkText);
// A text box's text as GBK with CR LF line breaks.
std::string introFromQString(const QString& text);

}  // namespace velko
