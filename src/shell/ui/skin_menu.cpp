/*
 * Fills an existing menu with one action per catalogue entry and turns a click, or a file picked
 * in a dialog, into a loaded skin. Both routes end in choose, which loads into the shared
 * StyleSheetSkin, records the file in the catalogue and then applies it.
 */
#include "shell/ui/skin_menu.h"

#include <QAction>
#include <QMenu>

#include "common/text_codec.h"
#include "platform/user_interface.h"
#include "shell/skin_catalog.h"
#include "shell/ui/style_sheet_skin.h"

namespace velko {

namespace {

// File names are UTF-8 bytes of the file system.
QString fromFileName(const std::string& name) { return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())); }

}  // namespace

SkinMenu::SkinMenu(QAction* loadAction, SkinCatalog& catalog, StyleSheetSkin& skin, UserInterface& ui,
                   QObject* parent)
    : QObject(parent), m_catalog(catalog), m_skin(skin), m_ui(ui) {
  // Without a load action no menu is found and no item built, yet choose still works for a direct
  // caller.
  if (!loadAction) return;
  // A failed cast stores nullptr, so m_menu stays null when no owner is a menu, and build then
  // adds nothing.
  for (QObject* owner : loadAction->associatedObjects())
    if ((m_menu = qobject_cast<QMenu*>(owner))) break;
  loadAction->setEnabled(true);
  connect(loadAction, &QAction::triggered, this, &SkinMenu::chooseFromDialog);
  build();
}

void SkinMenu::build() {
  if (!m_menu) return;
  for (const SkinMenuItem& item : m_catalog.menuItems()) {
    QAction* act = m_menu->addAction(fromFileName(item.text));
    act->setData(item.commandId);
    act->setObjectName(QStringLiteral("skin%1").arg(item.commandId));
    connect(act, &QAction::triggered, this, [this, act] { chooseItem(act); });
    m_items.push_back(act);
  }
}

// A failed load is silent here; only the dialog route shows a message.
void SkinMenu::chooseItem(QAction* item) {
  // The item's own text names the file, as the menu shows it.
  choose(m_catalog.pathOfItem(item->text().toUtf8().toStdString()));
}

void SkinMenu::chooseFromDialog() {
  std::optional<std::string> chosen = m_ui.openFileDialog(gbk(u8"装入自定义界面"), SkinCatalog::fileFilter(),
                                                          m_catalog.skinsFolder().string());
  if (!chosen) return;
  if (!choose(SkinCatalog::withDefaultExtension(*chosen)))
    m_ui.messageBox(gbk(u8"无法读取这个界面文件!"), gbk(u8"装入自定义界面"), MessageButtons::Ok, MessageIcon::Warning);
}

bool SkinMenu::choose(const std::filesystem::path& file) {
  // Loading comes first, so an unreadable file is never recorded as the choice.
  if (!m_skin.load(file)) return false;
  m_catalog.storeChoice(file);
  m_skin.apply();
  return true;
}

}  // namespace velko
