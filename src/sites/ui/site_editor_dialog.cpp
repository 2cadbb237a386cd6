/*
 * Shows the site list as a table and turns buttons and double-clicks into calls on
 * SiteEditorModel, which holds the rows, the selection and the title. An edit runs in three steps:
 * the model hands out an AddSiteModel, runAddDialog lets the user fill it, and the confirmed
 * fields go back to the model. refresh() then rebuilds the table from the model, so the widget is
 * only a view.
 */
#include "sites/ui/site_editor_dialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/qt/qt_text.h"
#include "sites/site_editor_model.h"
#include "sites/ui/add_site_dialog.h"

namespace velko {

SiteEditorDialog::SiteEditorDialog(SiteEditorModel& model, QWidget* parent) : QDialog(parent), m_model(model) {
  runAddDialog = [this](AddSiteModel& add) {
    AddSiteDialog dialog(add, this);
    return dialog.exec() == QDialog::Accepted;
  };
  m_model.open();

  m_list = new QTreeWidget(this);
  m_list->setRootIsDecorated(false);
  m_list->setSelectionMode(QAbstractItemView::SingleSelection);
  m_list->setContextMenuPolicy(Qt::CustomContextMenu);
  QStringList headings;
  for (const SiteEditorModel::Column& c : SiteEditorModel::columns())
    headings << QString::fromUtf8(reinterpret_cast<const char*>(c.heading));
  m_list->setHeaderLabels(headings);
  for (int i = 0; i < SiteEditorModel::columnCount; ++i) m_list->setColumnWidth(i, SiteEditorModel::columns()[i].width);

  m_add = new QPushButton(QStringLiteral(u"(&A)增加站点"), this);
  m_modify = new QPushButton(QStringLiteral(u"(&M)修改站点"), this);
  m_delete = new QPushButton(QStringLiteral(u"(&D)删除站点"), this);
  m_save = new QPushButton(QStringLiteral(u"(&S)保存"), this);
  m_close = new QPushButton(QStringLiteral(u"(&C)关闭"), this);
  // Buttons in a QDialog are auto-default, so Enter pressed in the list would click one of them.
  for (QPushButton* b : {m_add, m_modify, m_delete, m_save, m_close}) b->setAutoDefault(false);

  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {m_add, m_modify, m_delete}) buttons->addWidget(b);
  buttons->addStretch();
  buttons->addWidget(m_save);
  buttons->addWidget(m_close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_list);
  layout->addLayout(buttons);
  resize(760, 360);

  // The model follows the current row; with no current item it gets -1.
  connect(m_list, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* item) { m_model.select(item ? m_list->indexOfTopLevelItem(item) : -1); });
  connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    if (QTreeWidgetItem* item = m_list->itemAt(pos)) m_list->setCurrentItem(item);
  });
  connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
    // modifySite() works on the model's selection, so the clicked row has to become current first.
    m_list->setCurrentItem(item);
    modifySite();
  });
  connect(m_add, &QPushButton::clicked, this, &SiteEditorDialog::addSite);
  connect(m_modify, &QPushButton::clicked, this, &SiteEditorDialog::modifySite);
  connect(m_delete, &QPushButton::clicked, this, &SiteEditorDialog::deleteSite);
  connect(m_save, &QPushButton::clicked, this, &SiteEditorDialog::saveAndClose);
  connect(m_close, &QPushButton::clicked, this, &SiteEditorDialog::reject);
  refresh();
}

void SiteEditorDialog::refresh() {
  int selected = m_model.selected();
  // Without the block, clear() would report a lost current item and the handler would overwrite
  // the model's selection while the rows are rebuilt.
  m_list->blockSignals(true);
  m_list->clear();
  for (int row = 0; row < m_model.rowCount(); ++row) {
    auto* item = new QTreeWidgetItem(m_list);
    std::vector<std::string> cells = m_model.cells(row);
    for (int c = 0; c < SiteEditorModel::columnCount; ++c) item->setText(c, toQString(cells[static_cast<std::size_t>(c)]));
  }
  // With 3 rows, 0 to 2 are restored; -1 or 3, possible once a row is gone, leaves no row current.
  if (selected >= 0 && selected < m_model.rowCount()) m_list->setCurrentItem(m_list->topLevelItem(selected));
  m_list->blockSignals(false);
  setWindowTitle(toQString(m_model.title()));
}

void SiteEditorDialog::addSite() {
  AddSiteModel add = m_model.beginAdd();
  // Cancelling drops the local model, and the list stays as it was.
  if (!runAddDialog(add)) return;
  m_model.finishAdd(add.fields());
  refresh();
}

void SiteEditorDialog::modifySite() {
  std::optional<AddSiteModel> modify = m_model.beginModify();
  // The order matters: an empty optional returns before it is dereferenced and before a dialog
  // opens.
  if (!modify || !runAddDialog(*modify)) return;
  m_model.finishModify(modify->fields());
  refresh();
}

void SiteEditorDialog::deleteSite() {
  if (m_model.deleteSelected()) refresh();
}

void SiteEditorDialog::saveAndClose() {
  m_model.save();
  // Goes straight to accept(), so the model's close() in reject() is not run after a save.
  QDialog::accept();
}

void SiteEditorDialog::reject() {
  m_model.close();
  QDialog::reject();
}

}  // namespace velko
