/*
 * Cuts the text back to the byte limit after each edit by the user.
 */
#include "automation/ui/gbk_line_edit.h"

#include "common/gbk.h"
#include "platform/qt/qt_text.h"

namespace velko {

GbkLineEdit::GbkLineEdit(int maxBytes, QWidget* parent) : QLineEdit(parent), m_maxBytes(maxBytes) {
  // Connected in the constructor, so it runs before slots connected later, which then read the
  // shortened text.
  connect(this, &QLineEdit::textEdited, this, &GbkLineEdit::clamp);
}

void GbkLineEdit::clamp() {
  std::string bytes = fromQString(text());
  if (bytes.size() <= static_cast<std::size_t>(m_maxBytes)) return;
  // Hides the textChanged signal that setText() would emit.
  const bool blocked = blockSignals(true);
  setText(toQString(gbktext::truncate(bytes, static_cast<std::size_t>(m_maxBytes))));
  blockSignals(blocked);
}

}  // namespace velko
