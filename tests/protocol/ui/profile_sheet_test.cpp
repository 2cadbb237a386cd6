// The profile windows offscreen: "Rundel设置" shows the own profile and sends
// it, "程序设置" applies its switches, "详细资料" is read-only.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QCollator>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMovie>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <filesystem>
#include <fstream>
#include <vector>

#include "common/settings_store.h"
#include "common/text_codec.h"
#include "platform/roles/command_sink.h"
#include "protocol/profile_icons.h"
#include "protocol/profile_sender.h"
#include "protocol/profile_store.h"
#include "protocol/program_options_model.h"
#include "protocol/ui/profile_form.h"
#include "protocol/ui/program_options_page.h"
#include "protocol/ui/qq_info.h"
#include "protocol/ui/qt_profile_viewer.h"
#include "protocol/ui/sets.h"
#include "support/manual_scheduler.h"
#include "support/temp_dir.h"

namespace velko {
namespace {

namespace fs = std::filesystem;

// Builds the own profile's sheet on a real store, sender, icon set and options model, with a
// recording sink, a manual clock and a temporary folder around them. A profile text put into the
// store fills the form; the modify button sends the form's content to the sink and, after a pause
// on the clock, saves it to disk. Icon numbers the picture files lack end up in downloads. The
// sink marks echoed commands with a prefix, so a plain entry was sent without echo.
struct RecordingSink : CommandSink {
  std::vector<std::string> sent;
  void SendCommand(const std::string& text, bool echo) override { sent.push_back((echo ? "echo " : "") + text); }
};

// A GIF of one pixel.
void writeGif(const fs::path& file) {
  static const unsigned char gif[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80,
                                      0x00, 0x00, 0xff, 0xff, 0xff, 0x00, 0x00, 0x00, 0x21, 0xf9, 0x04,
                                      0x01, 0x00, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x01,
                                      0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3b};
  fs::create_directories(file.parent_path());
  // Binary mode keeps the bytes as they are, and the temporary stream closes at the end of the
  // statement, so the file is complete before anything reads it.
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(gif), sizeof gif);
}

// In C++20 a u8 literal consists of char8_t, a type of its own, so the cast hands its bytes over
// as plain char.
QString utf8(const char8_t* text) { return QString::fromUtf8(reinterpret_cast<const char*>(text)); }

// Finds a widget by its type and object name below the page. ASSERT_NE cannot be used in a
// function that returns a value, so a missing widget is recorded as a failure and the null pointer
// goes back to the caller.
template <typename T>
T* field(QWidget* page, const char* name) {
  T* widget = page->findChild<T*>(QLatin1String(name));
  EXPECT_NE(widget, nullptr) << name;
  return widget;
}

// The order of the members matters: the icons' callback writes to downloads, the store uses the
// icons, the sender uses the store, and the sheet, built last, refers to all of these and to the
// options.
struct ProfileSheetTest : ::testing::Test {
  test::TempDir dir;
  SiteRecord site;
  std::vector<int> downloads;
  ProfileIcons icons{dir.path(), [this](int n) { downloads.push_back(n); }};
  ProfileStore store{site, dir.path(), "Abcd1234", icons};
  test::ManualScheduler clock;
  RecordingSink sink;
  ProfileSender sender{sink, clock, store};
  SettingsStore settings{dir.path()};
  ProgramOptionsModel options{site, settings};
  CSets sheet{store, sender, icons, options};

  ProfileSheetTest() { site.user = "zhang"; }
  ProfileForm& form() { return *sheet.form(); }
  // Fields are key=value pairs, each ended by a semicolon, and "$$" stands for a line break, so
  // 一$$二 shows as two lines. Choices are stored as positions counted from 0. Keys left out here,
  // such as the zodiac, leave their field without a choice.
  static std::string profile() {
    return gbk(u8"头像=7;真实姓名=张三;个人说明=一$$二;真实性别=0;省份=2;身高=170;体重=60;");
  }
};

TEST_F(ProfileSheetTest, TheSheetShowsTheParsedProfileInItsFields) {
  // The picture has to be on disk before the profile arrives, so that it is shown at once instead
  // of being asked for.
  writeGif(icons.file("7"));
  store.SetProfileText(profile());

  EXPECT_EQ(sheet.windowTitle(), utf8(u8"Rundel设置"));
  EXPECT_FALSE(sheet.isModal());
  const QStringList tabs = {utf8(u8"个人资料"), utf8(u8"联系方法"), utf8(u8"纯私人资料"), utf8(u8"程序设置")};
  ASSERT_EQ(sheet.tabs()->count(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(sheet.tabs()->tabText(i), tabs[i]);

  QWidget* personal = form().personalPage();
  EXPECT_EQ(field<QLineEdit>(personal, "icon")->text(), QStringLiteral("7"));
  EXPECT_EQ(form().iconSlider()->value(), 7);
  // The movie is checked for null before the next line uses it; a label without a picture has
  // none.
  ASSERT_NE(form().iconPicture()->movie(), nullptr);
  EXPECT_TRUE(form().iconPicture()->movie()->isValid());
  EXPECT_EQ(field<QLineEdit>(personal, "realName")->text(), utf8(u8"张三"));
  EXPECT_EQ(field<QPlainTextEdit>(personal, "description")->toPlainText(), utf8(u8"一\n二"));
  EXPECT_EQ(field<QComboBox>(personal, "gender")->currentText(), utf8(u8"男"));
  // The profile names no zodiac, so the box has no current entry rather than its first one.
  EXPECT_EQ(field<QComboBox>(personal, "zodiac")->currentIndex(), -1);
  EXPECT_EQ(field<QLineEdit>(form().privatePage(), "height")->text(), QStringLiteral("170"));
  EXPECT_EQ(field<QLineEdit>(form().privatePage(), "weight")->text(), QStringLiteral("60"));

  // The number is the position in the list sorted for the Chinese locale.
  QComboBox* province = field<QComboBox>(form().contactPage(), "province");
  ASSERT_EQ(province->count(), 34);
  QCollator collator{QLocale(QLocale::Chinese, QLocale::China)};
  for (int i = 1; i < province->count(); ++i)
    EXPECT_LE(collator.compare(province->itemText(i - 1), province->itemText(i)), 0) << i;
  // Counted from 0, so 省份=2 is the third entry; another sort order would show a different province
  // for the same number.
  EXPECT_EQ(province->currentIndex(), 2);
  // The profile's 真实性别=0 is kept in the site as 1; the value 0 is what the site holds while no own
  // profile has been taken over.
  EXPECT_EQ(site.ownGender, 1);
}

TEST_F(ProfileSheetTest, ModifySendsTheProfileThenTheIconAndSavesAfterThePause) {
  store.SetProfileText(profile());
  QWidget* personal = form().personalPage();
  // The semicolon ends a field in the message, so one typed by the user must not go out as it is.
  // In the check below, ' has become ‘ and ; has become ；, and the plain semicolon after them is
  // the real end of the field.
  field<QLineEdit>(personal, "realName")->setText(utf8(u8"李'四;"));
  field<QPlainTextEdit>(personal, "description")->setPlainText(utf8(u8"第一行\n第二行"));
  form().iconSlider()->setValue(12);
  // Moving the slider writes the number into the text field, which keeps the two in step.
  EXPECT_EQ(field<QLineEdit>(personal, "icon")->text(), QStringLiteral("12"));
  field<QComboBox>(form().contactPage(), "occupation")->setCurrentIndex(4);

  form().modifyButton(1)->click();  // "修改" on any of the three pages
  ASSERT_EQ(sink.sent.size(), 2u);
  const std::string& message = sink.sent[0];
  // A search backwards from position 0 can match only at the start, so this tests the prefix:
  // command, icon and name, in that order.
  EXPECT_EQ(message.rfind("qqinfo set " + gbk(u8"头像=12;真实姓名=李‘四；;"), 0), 0u) << gbkToUtf8(message);
  EXPECT_NE(message.find(gbk(u8"个人说明=第一行$$第二行;")), std::string::npos);
  // The province was never touched and comes from the loaded profile, while the occupation is the
  // choice just made. The message carries the whole form, with the other two pages, and not only
  // what changed.
  EXPECT_NE(message.find(gbk(u8"省份=2;职业=4;")), std::string::npos);
  EXPECT_NE(message.find(gbk(u8"身高=170;")), std::string::npos);
  EXPECT_EQ(sink.sent[1], "icon 12");
  EXPECT_EQ(downloads, (std::vector<int>{7, 12}));  // the icon files of the profile taken over and of the one sent

  // During the pause the override cursor is set and nothing is saved yet; both change when the
  // clock passes the pause. The cursor belongs to the application, so one left behind would carry
  // over into the next tests.
  EXPECT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_FALSE(fs::exists(store.selfInfoFile()));
  clock.advance(ProfileSender::pauseMs);
  EXPECT_TRUE(fs::exists(store.selfInfoFile()));
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ProfileSheetTest, ANewIconNumberShowsItsPictureWithoutADownload) {
  writeGif(icons.file("5"));
  form().iconSlider()->setValue(5);
  ASSERT_NE(form().iconPicture()->movie(), nullptr);
  // The picture of icon 5 must go away, or the form would show one icon beside the number of
  // another.
  form().iconSlider()->setValue(6);  // no file
  EXPECT_EQ(form().iconPicture()->movie(), nullptr);
  // A text that is no icon number gives no picture either, and the empty list below shows that it
  // asks for no download.
  field<QLineEdit>(form().personalPage(), "icon")->setText(QStringLiteral("../../x"));
  EXPECT_EQ(form().iconPicture()->movie(), nullptr);
  EXPECT_TRUE(downloads.empty());
}

TEST_F(ProfileSheetTest, AMissingIconIsDownloadedAndShownWhenItArrives) {
  store.SetProfileText(profile());
  // Taking over the profile asks for icon 7 once, because the folder holds no file for it.
  EXPECT_EQ(downloads, std::vector<int>{7});
  EXPECT_EQ(form().iconPicture()->movie(), nullptr);
  writeGif(icons.file("8"));
  icons.fileReady(icons.file("8"));  // another icon's file changes nothing
  EXPECT_EQ(form().iconPicture()->movie(), nullptr);
  // The file is written before it is announced, since the picture is loaded from disk on the
  // announcement.
  writeGif(icons.file("7"));
  icons.fileReady(icons.file("7"));
  EXPECT_NE(form().iconPicture()->movie(), nullptr);
}

TEST_F(ProfileSheetTest, TheMenuItemReadsSelfInfoAndCloseOnlyHides) {
  store.SetProfileText(profile());
  // Writes the file that the second sheet reads back; the assertion stops the test here if the
  // save failed.
  ASSERT_EQ(store.SaveSelfInfo(), SelfInfoResult::Done);
  SiteRecord nextSite;
  nextSite.user = "zhang";
  ProfileStore nextStore(nextSite, dir.path(), "Abcd1234", icons);
  ProfileSender nextSender(sink, clock, nextStore);
  // A second sheet with its own store, for the same user and folder. It is made on the heap behind
  // a QPointer so that a sheet deleting itself on close would be noticed.
  QPointer<CSets> next = new CSets(nextStore, nextSender, icons, options);
  next->showSheet();
  EXPECT_TRUE(next->isVisible());
  // Nobody gave the new store a profile text, so the name can only come from the saved file, read
  // when the sheet was shown.
  EXPECT_EQ(field<QLineEdit>(next->form()->personalPage(), "realName")->text(), utf8(u8"张三"));
  next->optionsPage()->closeButton()->click();
  EXPECT_FALSE(next->isVisible());
  ASSERT_FALSE(next.isNull());
  // Deleted by hand, before the store and the sender it refers to go out of scope.
  delete next;
}

TEST_F(ProfileSheetTest, ApplyStoresTheSwitchesInTheSiteAndTheSettingsFile) {
  // The sheet was built before these values were set, so the boxes have to be filled when the page
  // is opened and not in its constructor. The mix of 1 and 0 tells a filled box from a default
  // one.
  site.musicOption = 1;
  site.soundOption = 0;
  site.autoPop = 1;
  site.clearChatHistory = 0;
  ProgramOptionsPage* page = sheet.optionsPage();
  sheet.tabs()->setCurrentWidget(page);
  sheet.show();
  EXPECT_TRUE(page->musicBox()->isChecked());
  EXPECT_FALSE(page->soundBox()->isChecked());
  EXPECT_FALSE(page->cacheBox()->isChecked());
  EXPECT_TRUE(page->autoPopBox()->isChecked());
  EXPECT_FALSE(page->clearHistoryBox()->isChecked());

  page->musicBox()->setChecked(false);
  page->soundBox()->setChecked(true);
  page->cacheBox()->setChecked(true);
  page->applyButton()->click();
  EXPECT_EQ(site.musicOption, 0);
  EXPECT_EQ(site.soundOption, 1);
  EXPECT_EQ(site.cacheOption, 1);
  // Apply also writes the two switches left alone, autopop and clearqqhis. The cache switch is
  // checked in the site above and has no entry in this table. A key missing from the file would
  // read as "?" and fail.
  const char* expected[][2] = {{"midi", "0"}, {"wav", "1"}, {"autopop", "1"}, {"clearqqhis", "0"}};
  for (const auto& pair : expected) EXPECT_EQ(settings.velkoset().getString("velko", pair[0], "?"), pair[1]) << pair[0];
}

TEST_F(ProfileSheetTest, AnotherPlayersProfileIsReadOnlyAndClosesWithEscape) {
  writeGif(icons.file("7"));
  // Built straight from a text, without the store, which is why the own profile and the gender in
  // the site stay untouched below.
  CQQinfo info(profile(), icons);
  EXPECT_EQ(info.windowTitle(), utf8(u8"详细资料"));
  EXPECT_TRUE(info.isModal());
  EXPECT_EQ(info.tabs()->count(), 3);
  ProfileForm& shown = *info.form();
  EXPECT_EQ(field<QLineEdit>(shown.personalPage(), "realName")->text(), utf8(u8"张三"));
  for (QWidget* page : {shown.personalPage(), shown.contactPage(), shown.privatePage()}) {
    // Going by widget type and not by name also covers a field added later; the object name tells
    // which one failed.
    for (QWidget* w : page->findChildren<QLineEdit*>()) EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    for (QWidget* w : page->findChildren<QComboBox*>()) EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    for (QWidget* w : page->findChildren<QPlainTextEdit*>()) EXPECT_FALSE(w->isEnabled());
  }
  for (int i = 0; i < 3; ++i) {
    // The window has not been shown, so isVisible() would be false for every widget in it.
    // isHidden() is true only for one that was hidden itself.
    EXPECT_TRUE(shown.modifyButton(i)->isHidden());
    EXPECT_TRUE(shown.closeButton(i)->isHidden());
  }
  EXPECT_TRUE(shown.iconSlider()->isHidden());
  EXPECT_NE(shown.iconPicture()->movie(), nullptr);
  EXPECT_EQ(store.profileText(), "");  // another player's profile is not the own one
  EXPECT_EQ(site.ownGender, 0);

  // The viewer opens it over the frame, modal, and it goes when closed.
  QWidget frame;
  QtProfileViewer viewer(icons, &frame);
  // The call returns with the window still open, so the test can go on to find it as the active
  // modal widget. The info window above is modal too but was never shown, so it does not count.
  viewer.showOtherProfile(profile());
  QPointer<QWidget> window = QApplication::activeModalWidget();
  ASSERT_FALSE(window.isNull());
  EXPECT_EQ(window->windowTitle(), utf8(u8"详细资料"));
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(window, &escape);
  EXPECT_FALSE(window->isVisible());
  // Closing only queues the deletion; the window goes when the delete event is delivered.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull());
}

}  // namespace
}  // namespace velko
