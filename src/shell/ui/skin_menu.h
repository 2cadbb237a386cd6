#pragma once
// The appearance submenu "改变Velko的外观": "装入自定义界面", a separator, then
// one item per file of the skins folder. Choosing an item or a file loads
// that skin; a skin that loads is stored as the one in use and applied, one
// that cannot be read changes nothing (neither the look nor the setting).

#include <QObject>
#include <filesystem>
#include <vector>

class QAction;
class QMenu;

namespace velko {

class SkinCatalog;
class StyleSheetSkin;
class UserInterface;

class SkinMenu : public QObject {
  Q_OBJECT

 public:
  // `loadAction` is the "装入自定义界面" item; the skins are appended to its menu.
  SkinMenu(QAction* loadAction, SkinCatalog& catalog, StyleSheetSkin& skin, UserInterface& ui,
           QObject* parent = nullptr);

  // The menu the items went into (the load item's), or nullptr.
  QMenu* menu() const { return m_menu; }
  const std::vector<QAction*>& skinActions() const { return m_items; }

  // Loads, stores and applies a skin file; false when it cannot be read.
  bool choose(const std::filesystem::path& file);

 private:
  void build();
  void chooseItem(QAction* item);
  void chooseFromDialog();

  SkinCatalog& m_catalog;
  StyleSheetSkin& m_skin;
  UserInterface& m_ui;
  QMenu* m_menu = nullptr;
  std::vector<QAction*> m_items;
};

}  // namespace velko
