// The configuration dialog's hot-key field offscreen: an untouched field
// keeps the stored key with its modifiers, an entered key becomes Ctrl plus it.
#include "shell/ui/system_config_dialog.h"

#include <gtest/gtest.h>

#include <QKeySequenceEdit>

#include "common/ini_file.h"
#include "shell/hot_keys.h"
#include "common/settings_store.h"
#include "support/manual_scheduler.h"
#include "support/recording_ui.h"
#include "support/temp_dir.h"

namespace velko {
namespace {

// Says yes to each registration without reaching the system, so accepting the dialog can't fail on
// a key that is already taken.
class AnyKey : public HotKeyRegistrar {
 public:
  bool available() const override { return true; }
  bool registerHotKey(int, int, int) override { return true; }
  void unregisterHotKey(int) override {}
};

struct SystemConfigDialogTest : ::testing::Test {
  // Declaration order matters: store and mudDat take their paths from dir, and model is built from
  // the members above it. The model exists before the constructor body below fills site.
  test::TempDir dir;
  SettingsStore store{dir.path()};
  IniFile mudDat{dir.path() / "mud.dat"};
  SiteRecord site;
  test::ManualScheduler clock;
  AnyKey hotKeys;
  test::RecordingUserInterface ui;
  SystemConfigModel model{store, site, mudDat, clock, hotKeys, ui, SystemConfigEffects{}};
  SystemConfigDialogTest() {
    site.name = "Ulmaren";
    site.hideKeyModifiers = kModCtrl | kModShift;
    site.hideKeyVirtualKey = 96;  // keypad 0
    site.mMaxLines = site.pMaxLines = 1000;
  }
};

TEST_F(SystemConfigDialogTest, AnUntouchedHotKeyKeepsItsModifiers) {
  SystemConfigDialog dialog(model);
  const QKeyCombination shown = dialog.hotKeyField()->keySequence()[0];
  // Key 96 is on the keypad, so the shown combination may carry Qt's keypad flag; it is masked off
  // to compare just Ctrl and Shift.
  EXPECT_EQ(shown.keyboardModifiers() & ~Qt::KeypadModifier, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(shown.key(), Qt::Key_0);
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // 6 is Ctrl and Shift together, the pair put into site above, so accepting an untouched field
  // must not reduce it to Ctrl.
  EXPECT_EQ(store.GetProfileInt("HotKey", "HotKeymod", 0), 6);
  EXPECT_EQ(store.GetProfileInt("HotKey", "HotKeyvky", 0), 96);
}

TEST_F(SystemConfigDialogTest, AnEnteredHotKeyCountsWithCtrlOnly) {
  SystemConfigDialog dialog(model);
  // Alt and Shift are entered on purpose: both must be dropped and Ctrl stored in their place,
  // with H as the key.
  dialog.hotKeyField()->setKeySequence(QKeySequence(QKeyCombination(Qt::AltModifier | Qt::ShiftModifier, Qt::Key_H)));
  dialog.accept();
  EXPECT_EQ(store.GetProfileInt("HotKey", "HotKeymod", 0), kModCtrl);
  EXPECT_EQ(store.GetProfileInt("HotKey", "HotKeyvky", 0), 'H');
  EXPECT_EQ(site.hideKeyModifiers, kModCtrl);
}

}  // namespace
}  // namespace velko
