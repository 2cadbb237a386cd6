// The appearance submenu of the real frame: one item per skin file, a chosen
// skin stored as a full path and set on the application (so a dialog opened
// afterwards wears it too), an unreadable one changing nothing; and the
// files built into the program.
#include "shell/ui/skin_menu.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QPushButton>
#include <fstream>

#include "common/settings_store.h"
#include "common/text_codec.h"
#include "shell/skin_catalog.h"
#include "shell/ui/main_frame.h"
#include "shell/ui/shipped_resources.h"
#include "shell/ui/style_sheet_skin.h"
#include "support/recording_ui.h"
#include "support/temp_dir.h"

namespace velko {
namespace {

namespace fs = std::filesystem;

// A pure blue that can be recognised again in a button's palette as QColor(0, 0, 255).
const char* const kBlue = "QPushButton { color: #0000ff; }";

class SkinMenuTest : public ::testing::Test {
 protected:
  // The skin files are written after the catalog member has been constructed. They are found all
  // the same, because each test builds its SkinMenu later.
  SkinMenuTest() {
    fs::create_directories(dir.path() / "Skins");
    std::ofstream(dir.path() / "Skins" / "Blue.skn") << kBlue;
    std::ofstream(dir.path() / "Skins" / "Gone.skn") << "QMenu { }";
  }
  // The style sheet belongs to the application and would outlive the fixture, so it is cleared for
  // the tests that follow.
  ~SkinMenuTest() override { qApp->setStyleSheet(QString()); }

  QAction* item(SkinMenu& menu, const QString& text) {
    for (QAction* a : menu.skinActions())
      if (a->text() == text) return a;
    return nullptr;
  }

  test::TempDir dir;
  SettingsStore store{dir.path()};
  CMainFrame frame{store};
  SkinCatalog catalog{store};
  StyleSheetSkin skin;
  test::RecordingUserInterface ui;
};

TEST_F(SkinMenuTest, ChoosingBlueStoresItsFullPathAndSkinsDialogsOpenedAfterwards) {
  SkinMenu menu(frame.action(MenuKey::LoadSkin), catalog, skin, ui);
  ASSERT_NE(menu.menu(), nullptr);
  EXPECT_EQ(menu.menu()->title(), QStringLiteral(u"改变Velko的外观"));
  const QList<QAction*> entries = menu.menu()->actions();
  ASSERT_EQ(entries.size(), 4);  // load, separator, Blue, Gone
  EXPECT_EQ(entries[0]->text(), QStringLiteral(u"装入自定义界面"));
  EXPECT_TRUE(entries[1]->isSeparator());
  EXPECT_EQ(entries[2]->text(), QStringLiteral("Blue"));
  // The skins are numbered upwards from 1725 in menu order, which makes the second one 1726.
  EXPECT_EQ(entries[2]->data().toInt(), 1725);
  EXPECT_EQ(entries[3]->data().toInt(), 1726);

  entries[2]->trigger();
  // The full path is stored, not the bare name shown in the menu.
  EXPECT_EQ(store.velkoset().getString("SetOfReg", "Skin", ""), (dir.path() / "Skins" / "Blue.skn").string());
  EXPECT_EQ(qApp->styleSheet(), QString::fromLatin1(kBlue));

  QDialog dialog;
  auto* button = new QPushButton(QStringLiteral("OK"), &dialog);
  // A style sheet reaches a widget's palette when the widget is polished, and showing the dialog
  // brings that about. The colour is therefore read only afterwards.
  dialog.show();
  EXPECT_EQ(button->palette().color(QPalette::ButtonText), QColor(0, 0, 255));
}

TEST_F(SkinMenuTest, ASkinThatCannotBeReadLeavesTheLookAndTheSetting) {
  SkinMenu menu(frame.action(MenuKey::LoadSkin), catalog, skin, ui);
  item(menu, QStringLiteral("Blue"))->trigger();
  // Removed after the menu was built, so the item is still there to be chosen while its file can
  // no longer be read.
  fs::remove(dir.path() / "Skins" / "Gone.skn");
  item(menu, QStringLiteral("Gone"))->trigger();
  EXPECT_EQ(qApp->styleSheet(), QString::fromLatin1(kBlue));
  EXPECT_EQ(store.velkoset().getString("SetOfReg", "Skin", ""), (dir.path() / "Skins" / "Blue.skn").string());

  // "装入自定义界面": a name typed without ".skn" finds its file; cancelling changes nothing.
  std::ofstream(dir.path() / "Mine.skn") << "QMenu { color: red; }";
  // Each trigger of the load action uses up one answer, in this order: cancelled, a name without
  // its ending, and a path with no file behind it.
  ui.fileAnswers = {std::nullopt, (dir.path() / "Mine").string(), (dir.path() / "nothing.skn").string()};
  frame.action(MenuKey::LoadSkin)->trigger();
  EXPECT_EQ(qApp->styleSheet(), QString::fromLatin1(kBlue));
  frame.action(MenuKey::LoadSkin)->trigger();
  // The ending is added before the path is stored, so the setting names the real file "Mine.skn".
  EXPECT_EQ(store.velkoset().getString("SetOfReg", "Skin", ""), (dir.path() / "Mine.skn").string());
  EXPECT_EQ(qApp->styleSheet(), QStringLiteral("QMenu { color: red; }"));
  frame.action(MenuKey::LoadSkin)->trigger();
  // The count covers the whole test. Cancelling is no failure, and the look set by the last
  // readable skin stays.
  EXPECT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(qApp->styleSheet(), QStringLiteral("QMenu { color: red; }"));
}

TEST(ShippedResources, TheProgramBringsTwoSkinsTheHelpPageAndTheHistory) {
  std::vector<std::string> names;
  for (const ShippedFile& f : ShippedResourceFiles()) {
    names.push_back(f.relativePath);
    // Every built-in file must have content, also those not named in the list below; the path is
    // printed to show which one is empty.
    EXPECT_FALSE(f.content.empty()) << f.relativePath;
  }
  // Only these five have to be present, so further files can be built in without changing the
  // test.
  for (const char* wanted : {"Skins/Zhelezo.skn", "Skins/Serebro.skn", "help/help.htm", "readme.txt", "img/banner1.gif"})
    EXPECT_NE(std::find(names.begin(), names.end(), wanted), names.end()) << wanted;
}

}  // namespace
}  // namespace velko
