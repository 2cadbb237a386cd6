#pragma once
// The game-selection dialog of start-up: a check list of the sites (ticked:
// the site speaks our protocol), a picture that gives way to the selected
// site's description, and "进入游戏".

#include <QDialog>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;

namespace velko {

class SiteSelectModel;
struct SiteRecord;

class SiteSelectDialog : public QDialog {
  Q_OBJECT
 public:
  // The model is opened here; a confirmed dialog has filled `site`.
  SiteSelectDialog(SiteSelectModel& model, SiteRecord& site, QWidget* parent = nullptr);

  QListWidget* siteList() const { return m_list; }
  QPlainTextEdit* description() const { return m_description; }
  QLabel* picture() const { return m_picture; }
  QPushButton* enterButton() const { return m_enter; }

  // "进入游戏" and a double-click.
  void tryEnter();

 private:
  void rowChanged(int row);
  void itemChanged(QListWidgetItem* item);

  SiteSelectModel& m_model;
  SiteRecord& m_site;
  QLabel* m_picture = nullptr;
  QPlainTextEdit* m_description = nullptr;
  QListWidget* m_list = nullptr;
  QPushButton* m_enter = nullptr;
};

}  // namespace velko
