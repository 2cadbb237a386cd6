/*
 * Each function stacks list file, model and dialog in that order, because each is handed the one
 * before, and blocks in exec() until the window closes.
 */
#include "sites/ui/site_dialogs.h"

#include "common/ini_file.h"
#include "sites/site_editor_model.h"
#include "sites/site_select_model.h"
#include "sites/ui/site_editor_dialog.h"
#include "sites/ui/site_select_dialog.h"

namespace velko {

bool RunSiteSelection(const std::filesystem::path& siteListFile, SiteRecord& site, UserInterface& ui,
                      QWidget* parent) {
  IniFile list(siteListFile);
  SiteSelectModel model(list, ui);
  SiteSelectDialog dialog(model, site, parent);
  return dialog.exec() == QDialog::Accepted;
}

void RunSiteEditor(const std::filesystem::path& siteListFile, UserInterface& ui, QWidget* parent) {
  IniFile list(siteListFile);
  SiteEditorModel model(list, ui);
  SiteEditorDialog dialog(model, parent);
  // The result is not needed: a save has gone through the model before the dialog closes.
  dialog.exec();
}

}  // namespace velko
