/*
 * Works the colour dialog from code: chooseColour and showRangeMessage are replaced by functions
 * that answer at once or collect the text. Edits change the swatches first and reach the profile
 * through accept, so the tests look at both places.
 */
#include "terminal/ui/ansi_colors_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>

#include "common/ini_file.h"
#include "support/temp_dir.h"

namespace velko {
namespace {

TEST(AnsiColorsDialogTest, SwatchEditsItsEntryAndUnticksItsRow) {
  test::TempDir dir;
  IniFile profile(dir.path() / "Velko.ini");
  AnsiColorsDialog dialog(profile);
  EXPECT_EQ(dialog.swatchColour(8), QColor(128, 128, 128));
  dialog.chooseColour = [](const QColor&) { return QColor(10, 20, 30); };
  dialog.editSwatch(8);
  EXPECT_FALSE(dialog.brightBox()->isChecked());
  EXPECT_TRUE(dialog.normalBox()->isChecked());
  EXPECT_EQ(dialog.swatchColour(8), QColor(10, 20, 30));
  dialog.accept();
  // The defaults 1 and -1 differ from the expected values, so an entry that was never written
  // fails the check.
  EXPECT_EQ(profile.getInt("AnsiColors", "prop1", 1), 0);
  EXPECT_EQ(profile.getInt("AnsiColors", "100", -1), 10);
  EXPECT_EQ(profile.getInt("AnsiColors", "102", -1), 30);
  EXPECT_EQ(LoadAnsiColours(profile).colourOf(8), (Rgb{10, 20, 30}));
}

TEST(AnsiColorsDialogTest, LevelOutOfRangeKeepsTheDialogAndWritesNothing) {
  test::TempDir dir;
  IniFile profile(dir.path() / "Velko.ini");
  AnsiColorsDialog dialog(profile);
  QStringList messages;
  dialog.showRangeMessage = [&](const QString& text) { messages << text; };
  dialog.levelField(0, true)->setText(QStringLiteral("256"));
  EXPECT_FALSE(dialog.update());
  dialog.accept();
  // One message comes from update and one from accept, which checks the levels again before it
  // writes.
  EXPECT_EQ(messages.size(), 2);
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  EXPECT_FALSE(profile.find("AnsiColors", "dim0").has_value());
  dialog.levelField(0, true)->setText(QStringLiteral("100"));
  dialog.levelField(0, false)->setText(QStringLiteral("50"));
  EXPECT_TRUE(dialog.update());
  // Yellow is red and green without blue: the first field's 100 goes to the two lit components,
  // the second field's 50 to the unlit one.
  EXPECT_EQ(dialog.swatchColour(3), QColor(100, 100, 50));  // normal yellow
}

TEST(AnsiColorsDialogTest, ConfirmingUnchangedRewritesTheSameValues) {
  test::TempDir dir;
  IniFile profile(dir.path() / "Velko.ini");
  profile.writeInt("AnsiColors", "dim1", 200);
  AnsiColourTable before = LoadAnsiColours(profile);
  AnsiColorsDialog dialog(profile);
  dialog.accept();
  EXPECT_EQ(LoadAnsiColours(profile), before);
  EXPECT_EQ(profile.getString("AnsiColors", "dim1", ""), "200");
}

}  // namespace
}  // namespace velko
