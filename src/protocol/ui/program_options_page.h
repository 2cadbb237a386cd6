/*
 * Declares a widget between five check boxes and a ProgramOptionsModel, which it holds by
 * reference and which therefore has to outlive it.
 */
#pragma once
// The page "程序设置": five switches, "应用" and "关闭". On showing, the boxes
// take the site's switches; "应用" stores them.

#include <QWidget>
#include <functional>

class QCheckBox;
class QPushButton;

namespace velko {

class ProgramOptionsModel;

class ProgramOptionsPage : public QWidget {
  Q_OBJECT

 public:
  explicit ProgramOptionsPage(ProgramOptionsModel& model, QWidget* parent = nullptr);

  QCheckBox* musicBox() const { return m_music; }
  QCheckBox* soundBox() const { return m_sound; }
  QCheckBox* cacheBox() const { return m_cache; }
  QCheckBox* autoPopBox() const { return m_autoPop; }
  QCheckBox* clearHistoryBox() const { return m_clearHistory; }
  QPushButton* applyButton() const { return m_apply; }
  QPushButton* closeButton() const { return m_close; }

  // Called on a click of the close button; it may stay empty.
  std::function<void()> onClose;

 protected:
  // Calls load(), so the boxes match the model each time the page appears.
  void showEvent(QShowEvent* event) override;

 private:
  // load() and apply() are opposites and must cover the same five options.
  void load();
  void apply();

  ProgramOptionsModel& m_model;
  QCheckBox* m_music = nullptr;
  QCheckBox* m_sound = nullptr;
  QCheckBox* m_cache = nullptr;
  QCheckBox* m_autoPop = nullptr;
  QCheckBox* m_clearHistory = nullptr;
  QPushButton* m_apply = nullptr;
  QPushButton* m_close = nullptr;
};

}  // namespace velko
