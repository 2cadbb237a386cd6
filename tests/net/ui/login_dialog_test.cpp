// The login and proxy dialogs offscreen, the login dialog on the manual clock.
#include "net/ui/login_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "common/ini_file.h"
#include "common/text_codec.h"
#include "net/proxy_password.h"
#include "net/proxy_settings.h"
#include "net/ui/proxy_settings_dialog.h"
#include "platform/qt/qt_text.h"
#include "sites/site_record.h"
#include "support/manual_scheduler.h"
#include "support/recording_ui.h"
#include "support/temp_dir.h"

namespace velko::test {
namespace {

// Each test gets its own site, site list and manual clock, so a minute of waiting costs no real
// time. The site's name is also the section of the list that the save box writes to.
class LoginDialogTest : public ::testing::Test {
 protected:
  LoginDialogTest() : siteList(dir.path() / "mud.dat") { site.name = "Ulmaren"; }

  // Sends a key press for each character, as a keyboard would. QLineEdit::setText would not do: it
  // emits no textEdited and bypasses key handling, so it does not show what happens as the user
  // types.
  void typeInto(QLineEdit* box, const QString& text) {
    box->setFocus();
    for (QChar c : text) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(box, &press);
    }
  }
  // Finds a button by its Qt object name, not its caption. An unknown name gives null, and the
  // tests click the result directly, so the names here must match the dialog's.
  QPushButton* button(LoginDialog& dialog, const char* name) {
    return dialog.findChild<QPushButton*>(QString::fromLatin1(name));
  }

  // Declared before the site list, whose path is built from it: members are constructed in
  // declaration order, and destroyed in reverse.
  TempDir dir;
  IniFile siteList;
  SiteRecord site;
  RecordingUserInterface ui;
  ManualScheduler clock;
};

// The title shows 60 minus the elapsed seconds, in two digits: 41 s leaves 19, 18 s more leaves
// 01, and the last second closes the dialog as accepted. The mode set beforehand must come through
// that unattended close unchanged.
TEST_F(LoginDialogTest, TitleCountsDownAndTheDialogConfirmsItselfAtSixtySeconds) {
  LoginForm form(site, siteList, ui);
  form.loginMode = LoginMode::Login;
  LoginDialog dialog(form, &clock);
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral(u"登录到服务器"));
  clock.advance(41'000);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral(u"登录到服务器: 19秒后关闭!"));
  clock.advance(18'000);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral(u"登录到服务器: 01秒后关闭!"));
  EXPECT_TRUE(dialog.isVisible());
  clock.advance(1'000);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(form.loginMode, LoginMode::Login);
}

TEST_F(LoginDialogTest, ShowsTheFieldsAndFocusesThePasswordForAKnownName) {
  LoginForm form(site, siteList, ui);
  form.host = "mud.example";
  form.port = 4000;
  form.userName = "wanderer";
  form.password = "secret";
  LoginDialog dialog(form, &clock);
  dialog.show();
  // Lets the events posted by show() be delivered before the focus is examined.
  QApplication::processEvents();
  EXPECT_EQ(dialog.hostBox()->text(), QStringLiteral("mud.example"));
  EXPECT_EQ(dialog.portBox()->text(), QStringLiteral("4000"));
  EXPECT_EQ(dialog.userBox()->text(), QStringLiteral("wanderer"));
  EXPECT_EQ(dialog.passwordBox()->echoMode(), QLineEdit::Password);
  // Offscreen, the window may never become active, and then no widget has the focus; that case is
  // accepted too. The selection checked next does not depend on it, and means that typing replaces
  // the old password.
  EXPECT_TRUE(dialog.passwordBox()->hasFocus() || QApplication::focusWidget() == nullptr);
  EXPECT_EQ(dialog.passwordBox()->selectedText(), QStringLiteral("secret"));
  dialog.reject();
}

TEST_F(LoginDialogTest, AutomaticPressAt200MsOnlyOnTheFirstRun) {
  site.autoStart = 1;
  site.savePassword = 1;
  LoginForm form(site, siteList, ui);
  form.host = "mud.example";
  form.port = 4000;
  form.userName = "wanderer";
  form.password = "secret";
  {
    LoginDialog dialog(form, &clock);
    dialog.show();
    // Checks both sides of the limit: still open at 199 ms, accepted at 200 ms.
    clock.advance(199);
    EXPECT_TRUE(dialog.isVisible());
    clock.advance(1);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
  }
  // The same form and site are used again, so the stored login is still complete and only the
  // earlier run differs. One second is well past the 200 ms press and well short of the 60 s
  // confirmation, so neither can be mistaken for the other.
  LoginDialog second(form, &clock);
  second.show();
  clock.advance(1'000);
  EXPECT_TRUE(second.isVisible());
  second.reject();
}

TEST_F(LoginDialogTest, EmptyFieldsGiveTheNoticesAndKeepTheDialogOpen) {
  LoginForm form(site, siteList, ui);
  LoginDialog dialog(form, &clock);
  dialog.show();
  // The two clicks give their notices in this order. Login asks for a password as well, while
  // registering asks only for address, port and user name.
  button(dialog, "login")->click();
  button(dialog, "register")->click();
  ASSERT_EQ(ui.calls.size(), 2u);
  EXPECT_EQ(ui.calls[0].text, gbk(u8"IP,端号,用户名，密码都不能为空!"));
  EXPECT_EQ(ui.calls[1].text, gbk(u8"请输入游戏服务的IP和端口号,用户名!"));
  EXPECT_TRUE(dialog.isVisible());
  dialog.reject();
}

TEST_F(LoginDialogTest, RegisterWithoutPasswordClosesWithModeTwo) {
  LoginForm form(site, siteList, ui);
  LoginDialog dialog(form, &clock);
  dialog.show();
  dialog.hostBox()->setText(QStringLiteral("mud.example"));
  dialog.portBox()->setText(QStringLiteral("4000"));
  dialog.userBox()->setText(QStringLiteral("newbie"));
  // The password is left empty on purpose: registering must accept that, where login would give a
  // notice. The typed name must also reach the site record by the time the dialog closes.
  button(dialog, "register")->click();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(form.loginMode, LoginMode::NewCharacter);
  EXPECT_EQ(site.user.str(), "newbie");
}

TEST_F(LoginDialogTest, UserNameIsLowerCasedAsTypedAndCancelRestoresTheOpenedName) {
  // Three different names show which one a cancel restores: the site starts with "before", the
  // form opens with "wanderer" and the box ends at "newname". The site must end with "wanderer",
  // the name the dialog opened with, not its own earlier value.
  site.user = "before";
  LoginForm form(site, siteList, ui);
  form.userName = "wanderer";
  LoginDialog dialog(form, &clock);
  dialog.show();
  dialog.userBox()->clear();
  typeInto(dialog.userBox(), QStringLiteral("NewName"));
  EXPECT_EQ(dialog.userBox()->text(), QStringLiteral("newname"));
  dialog.reject();
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_EQ(site.user.str(), "wanderer");
  EXPECT_EQ(form.loginMode, LoginMode::None);
}

TEST_F(LoginDialogTest, SaveBoxWritesSavePwd) {
  LoginForm form(site, siteList, ui);
  LoginDialog dialog(form, &clock);
  dialog.show();
  dialog.saveBox()->click();
  // Checked while the dialog is still open: the click itself writes the setting to the list and
  // the record, without waiting for a confirmation.
  EXPECT_EQ(siteList.getString("Ulmaren", "SavePwd", ""), "1");
  EXPECT_EQ(site.savePassword, 1);
  dialog.reject();
}

TEST_F(LoginDialogTest, TheConnectionsWaitCursorGivesWayToTheArrowWhileTheDialogIsOpen) {
  LoginForm form(site, siteList, ui);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Starts as a shape that neither side uses, so a callback that found no override cursor cannot
  // pass for the arrow.
  Qt::CursorShape whileOpen = Qt::BlankCursor;
  // RunLoginDialog blocks in an event loop of its own, so the look at the cursor is queued
  // beforehand and runs inside that loop. It also rejects the dialog, which lets the call return
  // false.
  QTimer::singleShot(0, [&] {
    if (const QCursor* c = QApplication::overrideCursor()) whileOpen = c->shape();
    if (QWidget* modal = QApplication::activeModalWidget()) qobject_cast<QDialog*>(modal)->reject();
  });
  EXPECT_FALSE(RunLoginDialog(form, nullptr));
  EXPECT_EQ(whileOpen, Qt::ArrowCursor);
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);  // back for the connecting
  // Removes the cursor this test set. None may be left afterwards, which shows that the dialog
  // took back whatever it had put on the stack.
  QApplication::restoreOverrideCursor();
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

class ProxySettingsDialogTest : public ::testing::Test {
 protected:
  ProxySettingsDialogTest() : velkoset(dir.path() / "velkoset.ini") { StoreProxySettings(ProxySettings{}, site); }
  TempDir dir;
  IniFile velkoset;
  SiteRecord site;
  RecordingUserInterface ui;
  int applied = 0;
  // Declared last because it is built from the members above; the callback counts how often the
  // settings are applied.
  ProxySettingsForm form{site, velkoset, ProxyPasswordKey(""), ui, [this] { ++applied; }};
};

TEST_F(ProxySettingsDialogTest, ConfirmStoresWritesAndApplies) {
  ProxySettingsDialog dialog(form);
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral(u"代理服务器设置"));
  EXPECT_EQ(dialog.hostBox()->text(), QStringLiteral("127.0.0.1"));
  EXPECT_EQ(dialog.portBox()->text(), QStringLiteral("8080"));
  EXPECT_EQ(dialog.typeButtons()->checkedId(), 0);
  dialog.hostBox()->setText(QStringLiteral("proxy.example"));
  dialog.portBox()->setText(QStringLiteral("1080"));
  // The button's id in the group is the proxy type itself, so checking button 3 must end as type 3
  // in the site.
  dialog.typeButtons()->button(3)->click();
  dialog.userBox()->setText(QStringLiteral("mudder"));
  dialog.passwordBox()->setText(QStringLiteral("s3cret"));
  dialog.authBox()->setChecked(true);
  dialog.accept();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(applied, 1);
  EXPECT_EQ(site.proxyType, 3);
  EXPECT_EQ(site.proxyAuth, 1);
  EXPECT_EQ(velkoset.getString("PROXYSET", "host", ""), "proxy.example");
  // The password must not stand in the file as it was typed.
  EXPECT_NE(velkoset.getString("PROXYSET", "pswd", ""), "s3cret");
}

TEST_F(ProxySettingsDialogTest, APortThatIsNoNumberKeepsTheDialogOpen) {
  ProxySettingsDialog dialog(form);
  dialog.show();
  dialog.portBox()->setText(QStringLiteral("eighty"));
  // The refused confirmation gives one notice and applies nothing, so the port in the site is
  // still 8080 after the dialog is closed.
  dialog.accept();
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(ui.calls.size(), 1u);
  EXPECT_EQ(applied, 0);
  dialog.reject();
  EXPECT_EQ(site.proxyPort, 8080) << "closing otherwise changes nothing";
}

}  // namespace
}  // namespace velko::test
