// The macros of F1 to F10 in "key.ini" and the dialog's save and close rules.
#include <gtest/gtest.h>

#include <fstream>

#include "commands/function_key_editor.h"
#include "commands/function_keys.h"
#include "common/ini_file.h"
#include "support/temp_dir.h"

namespace velko {
namespace {

// Ten keys are managed, F1 to F10. Anything else in the file, here the F11 line and the [Other]
// section, has to come through Save unchanged.
TEST(FunctionKeysTest, StringsRoundTripThroughKeyIniAndOtherContentSurvives) {
  test::TempDir dir;
  std::filesystem::path file = dir.path() / "key.ini";
  {
    std::ofstream out(file, std::ios::binary);
    out << "; my keys\r\n[HOTKEY]\r\nF2=look\r\nF11=never read\r\n[Other]\r\nkeep=me\r\n";
  }
  FunctionKeys keys(file);
  keys.Load();
  EXPECT_EQ(keys.text(1), "");
  EXPECT_EQ(keys.text(2), "look");
  EXPECT_EQ(keys.text(11), "");
  keys.setText(3, "n;#2 e;\xc4\xcf");
  // A number outside 1 to 10 is ignored; the F11 check below covers the same limit for reading.
  keys.setText(12, "ignored");
  keys.Save();

  IniFile ini(file);
  EXPECT_EQ(ini.getString("HOTKEY", "F3", ""), "n;#2 e;\xc4\xcf");
  // Getting "" and not the fallback "missing" proves that Save writes a line even for a key
  // without a macro.
  EXPECT_EQ(ini.getString("HOTKEY", "F10", "missing"), "");
  EXPECT_EQ(ini.getString("HOTKEY", "F11", ""), "never read");
  EXPECT_EQ(ini.getString("Other", "keep", ""), "me");

  FunctionKeys again(file);
  again.Load();
  EXPECT_EQ(again.text(3), "n;#2 e;\xc4\xcf");
}

// The limit is 127 bytes, and a two-byte character is kept whole or dropped. In F2, 126 + 2 = 128
// is one too many, so both bytes go and 126 remain, not 127 with half a character at the end.
TEST(FunctionKeysTest, At127BytesSurviveAReloadCutOnACharacter) {
  test::TempDir dir;
  FunctionKeys keys(dir.path() / "key.ini");
  keys.setText(1, std::string(200, 'a'));
  keys.setText(2, std::string(126, 'b') + "\xc4\xcf");  // the character would end at byte 128
  keys.Save();
  keys.Load();
  EXPECT_EQ(keys.text(1), std::string(127, 'a'));
  EXPECT_EQ(keys.text(2), std::string(126, 'b'));
}

// A default-constructed object has no path. Load still empties the text set before it, so "look"
// is gone afterwards.
TEST(FunctionKeysTest, WithoutAKnownFileNothingIsReadOrWritten) {
  FunctionKeys keys;
  keys.setText(1, "look");
  keys.Save();
  keys.Load();
  EXPECT_EQ(keys.text(1), "");
}

TEST(FunctionKeyEditorTest, SaveKeepsInMemoryAndCloseWritesAllTen) {
  test::TempDir dir;
  std::filesystem::path file = dir.path() / "key.ini";
  FunctionKeys keys(file);
  keys.setText(2, "old");
  keys.Save();

  FunctionKeyEditor editor(keys);
  editor.Open();
  EXPECT_EQ(editor.chosenKey(), 1);
  editor.Choose(2);
  EXPECT_EQ(editor.chosenText(), "old");
  editor.Save("new");
  EXPECT_EQ(IniFile(file).getString("HOTKEY", "F2", ""), "old");  // nothing written before closing
  editor.Close();
  EXPECT_EQ(IniFile(file).getString("HOTKEY", "F2", ""), "new");

  // Changed in the field but closed without "保存": the file keeps the old value.
  editor.Open();
  EXPECT_EQ(editor.chosenKey(), 2);  // remembered between openings
  EXPECT_EQ(editor.chosenText(), "new");
  editor.Close();
  EXPECT_EQ(IniFile(file).getString("HOTKEY", "F2", ""), "new");
  // All ten names are present although a single key was ever given a text.
  EXPECT_EQ(IniFile(file).keyNames("HOTKEY").size(), 10u);
}

TEST(FunctionKeyEditorTest, OpeningReloadsWhatTheFileHolds) {
  test::TempDir dir;
  std::filesystem::path file = dir.path() / "key.ini";
  FunctionKeys keys(file);
  // Open() loads the file again, so a text that was set but not saved is lost to the file's value.
  keys.setText(4, "in memory only");
  IniFile(file).writeString("HOTKEY", "F4", "from the file");
  FunctionKeyEditor editor(keys);
  editor.Choose(4);
  editor.Open();
  EXPECT_EQ(editor.chosenText(), "from the file");
  // Choices outside 1 to 10 leave the current key as it was.
  editor.Choose(0);
  editor.Choose(11);
  EXPECT_EQ(editor.chosenKey(), 4);
}

}  // namespace
}  // namespace velko
