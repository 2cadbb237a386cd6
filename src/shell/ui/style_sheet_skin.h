#pragma once
// The skin engine: a skin file is a Qt style sheet, loaded once and set on
// the application, so the frame, every dialog and message box as it opens,
// the pop-up menus and the floating bars all wear it from their first paint,
// and a skin chosen later reaches the windows already open. No window has to
// remember to skin itself. The terminal views paint their own colours and
// are not touched by the shipped skins.

#include <QString>
#include <filesystem>

namespace velko {

class StyleSheetSkin {
 public:
  // Reads the skin; false (and the loaded skin kept) when it cannot be read.
  bool load(const std::filesystem::path& file);
  // Sets the loaded style sheet on the application.
  void apply() const;
  const QString& styleSheet() const { return m_styleSheet; }

 private:
  QString m_styleSheet;
  bool m_loaded = false;
};

}  // namespace velko
