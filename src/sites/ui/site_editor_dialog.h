#pragma once
// The site editor: the list of "mud.dat" with add, modify, delete, save and
// close. It never touches the current site.

#include <QDialog>
#include <functional>

class QPushButton;
class QTreeWidget;

namespace velko {

class AddSiteModel;
class SiteEditorModel;

class SiteEditorDialog : public QDialog {
  Q_OBJECT
 public:
  SiteEditorDialog(SiteEditorModel& model, QWidget* parent = nullptr);

  // Runs the add/modify dialog; true when it was confirmed. Tests replace it.
  std::function<bool(AddSiteModel&)> runAddDialog;

  QTreeWidget* siteList() const { return m_list; }
  QPushButton* addButton() const { return m_add; }
  QPushButton* modifyButton() const { return m_modify; }
  QPushButton* deleteButton() const { return m_delete; }
  QPushButton* saveButton() const { return m_save; }
  QPushButton* closeButton() const { return m_close; }

  void addSite();
  void modifySite();
  void deleteSite();
  void saveAndClose();
  // "(&C)关闭", Esc and the close box: asks about unsaved changes first.
  void reject() override;

 private:
  void refresh();

  SiteEditorModel& m_model;
  QTreeWidget* m_list;
  QPushButton* m_add;
  QPushButton* m_modify;
  QPushButton* m_delete;
  QPushButton* m_save;
  QPushButton* m_close;
};

}  // namespace velko
