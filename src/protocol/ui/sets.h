#pragma once
// "Rundel设置": the modeless sheet of the player's own profile and the
// program options, pages "个人资料", "联系方法", "纯私人资料" and "程序设置".
// It shows the profile store's pages and follows its changes; "修改" sends
// the profile (a wait cursor until it is saved); "关闭" on any page hides the
// sheet, which keeps its values until it is shown again.

#include <QDialog>

#include "common/signal.h"

class QTabWidget;

namespace velko {

class ProfileForm;
class ProfileIcons;
class ProfileSender;
class ProfileStore;
class ProgramOptionsModel;
class ProgramOptionsPage;

class CSets : public QDialog {
  Q_OBJECT

 public:
  CSets(ProfileStore& store, ProfileSender& sender, ProfileIcons& icons, ProgramOptionsModel& options,
        QWidget* parent = nullptr);
  ~CSets() override;

  // The menu item "QQ设置选项": reads "selfinfo.dat", shows the sheet and brings it to the front.
  void showSheet();

  QTabWidget* tabs() const { return m_tabs; }
  ProfileForm* form() const { return m_form; }
  ProgramOptionsPage* optionsPage() const { return m_options; }

 private:
  void setWaitCursor(bool on);

  ProfileStore& m_store;
  ProfileSender& m_sender;
  QTabWidget* m_tabs = nullptr;
  ProfileForm* m_form = nullptr;
  ProgramOptionsPage* m_options = nullptr;
  bool m_waitCursor = false;
  Connection m_storeWatch;
  Connection m_pauseWatch;
};

}  // namespace velko
