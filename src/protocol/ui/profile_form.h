#pragma once
// The three profile pages as widgets ("个人资料", "联系方法", "纯私人资料"), for
// the own-profile sheet and for the read-only window of another player.
// Every field carries an object name (the page struct's member name) so that
// it can be found. Each page has the buttons "修改" and "关闭"; the form only
// announces them.

#include <QObject>
#include <QString>
#include <array>
#include <functional>

#include "common/signal.h"
#include "protocol/profile_choices.h"
#include "protocol/profile_pages.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QMovie;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QWidget;

namespace velko {

class ProfileIcons;

class ProfileForm : public QObject {
  Q_OBJECT

 public:
  static constexpr int maxIconSlider = 2159;

  explicit ProfileForm(ProfileIcons& icons, QObject* parent = nullptr);

  // The pages, created without a parent: the sheet that adds them owns them.
  QWidget* personalPage() const { return m_pages[0]; }
  QWidget* contactPage() const { return m_pages[1]; }
  QWidget* privatePage() const { return m_pages[2]; }

  void showPages(const ProfilePages& pages);
  ProfilePages readPages() const;
  // Every field disabled, the slider hidden, "修改" and "关闭" hidden.
  void setReadOnly();

  QSlider* iconSlider() const { return m_slider; }
  QLabel* iconPicture() const { return m_picture; }
  QPushButton* modifyButton(int page) const { return m_modify[static_cast<std::size_t>(page)]; }
  QPushButton* closeButton(int page) const { return m_close[static_cast<std::size_t>(page)]; }

  std::function<void()> onModify;
  std::function<void()> onClose;

 private:
  QWidget* buildPersonal();
  QWidget* buildContact();
  QWidget* buildPrivate();
  void addButtons(int page, QWidget* widget);
  QLineEdit* addLine(QWidget* page, const char* name, const char8_t* label, bool digits);
  QComboBox* addChoice(QWidget* page, const char* name, const char8_t* label, ProfileChoice choice);
  void showIcon(const QString& number);

  ProfileIcons& m_icons;
  std::array<QWidget*, 3> m_pages{};
  std::array<QPushButton*, 3> m_modify{};
  std::array<QPushButton*, 3> m_close{};
  QLineEdit* m_iconNumber = nullptr;
  QSlider* m_slider = nullptr;
  QLabel* m_picture = nullptr;
  QMovie* m_movie = nullptr;
  QPlainTextEdit* m_description = nullptr;
  Connection m_iconWatch;
};

}  // namespace velko
