#include "shell/ui/style_sheet_skin.h"

#include <QApplication>

#include "shell/skin_catalog.h"

namespace velko {

bool StyleSheetSkin::load(const std::filesystem::path& file) {
  std::optional<std::string> text = SkinCatalog::readSkin(file);
  if (!text) return false;
  m_styleSheet = QString::fromUtf8(text->data(), static_cast<qsizetype>(text->size()));
  m_loaded = true;
  return true;
}

void StyleSheetSkin::apply() const {
  // Nothing loaded yet: the look the program started with stays.
  if (m_loaded) qApp->setStyleSheet(m_styleSheet);
}

}  // namespace velko
