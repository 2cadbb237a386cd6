#pragma once
// "详细资料": another player's profile in the three profile pages, read-only
// (every field disabled, no slider, no "修改" or "关闭"). It is shown modally
// and closes with the window's close box or Esc.

#include <QDialog>
#include <string>

class QTabWidget;

namespace velko {

class ProfileForm;
class ProfileIcons;

class CQQinfo : public QDialog {
  Q_OBJECT

 public:
  // `profileText` is the server's profile text of the player; a missing
  // numbered icon is asked for.
  CQQinfo(const std::string& profileText, ProfileIcons& icons, QWidget* parent = nullptr);

  QTabWidget* tabs() const { return m_tabs; }
  ProfileForm* form() const { return m_form; }

 private:
  QTabWidget* m_tabs = nullptr;
  ProfileForm* m_form = nullptr;
};

}  // namespace velko
