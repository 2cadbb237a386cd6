/*
 * Lets the player pick a site from a check list. The constructor opens the model, fills the list
 * from it and connects the signals last. From then on row changes and ticks are passed to the
 * model, and confirm() fills the caller's SiteRecord before the dialog is accepted.
 */
#include "sites/ui/site_select_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/qt/qt_text.h"
#include "sites/site_select_model.h"
#include "sites/ui/site_text.h"

namespace velko {

SiteSelectDialog::SiteSelectDialog(SiteSelectModel& model, SiteRecord& site, QWidget* parent)
    : QDialog(parent), m_model(model), m_site(site) {
  setWindowTitle(toQString(SiteSelectModel::title()));
  m_model.open();

  m_picture = new QLabel(QStringLiteral("Velko"), this);
  m_picture->setAlignment(Qt::AlignCenter);
  m_picture->setMinimumSize(260, 200);
  QFont big = m_picture->font();
  big.setPointSize(big.pointSize() * 3);
  big.setBold(true);
  m_picture->setFont(big);

  m_description = new QPlainTextEdit(this);
  m_description->setReadOnly(true);
  m_description->setMinimumSize(260, 200);
  // Shares the left column with the picture and takes its place once a row is selected.
  m_description->hide();

  m_list = new QListWidget(this);
  for (int i = 0; i < m_model.rowCount(); ++i) {
    auto* item = new QListWidgetItem(toQString(m_model.name(i)), m_list);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(m_model.supported(i) ? Qt::Checked : Qt::Unchecked);
  }
  m_enter = new QPushButton(QStringLiteral(u"进入游戏"), this);
  m_enter->setDefault(true);

  auto* left = new QVBoxLayout;
  left->addWidget(m_picture);
  left->addWidget(m_description);
  auto* right = new QVBoxLayout;
  right->addWidget(m_list);
  right->addWidget(m_enter);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left, 3);
  layout->addLayout(right, 2);

  // Connected after the list is filled; earlier, setting each check state would fire itemChanged
  // and write back to the model what was just read from it.
  connect(m_list, &QListWidget::currentRowChanged, this, &SiteSelectDialog::rowChanged);
  connect(m_list, &QListWidget::itemChanged, this, &SiteSelectDialog::itemChanged);
  connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { tryEnter(); });
  connect(m_enter, &QPushButton::clicked, this, &SiteSelectDialog::tryEnter);
}

void SiteSelectDialog::rowChanged(int row) {
  m_model.select(row);
  // Row -1 means no current row: the model is told, but there is no description to fetch.
  if (row < 0) return;
  m_picture->hide();
  m_description->show();
  m_description->setPlainText(introToQString(m_model.description(row)));
}

void SiteSelectDialog::itemChanged(QListWidgetItem* item) {
  m_model.setSupported(m_list->row(item), item->checkState() == Qt::Checked);
}

void SiteSelectDialog::tryEnter() {
  // When confirm() returns false the dialog stays open and the player can choose again.
  if (m_model.confirm(m_site)) accept();
}

}  // namespace velko
