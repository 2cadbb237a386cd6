/*
 * Drives a settings dialog model through opening, editing and confirming, with a real settings
 * store in a temporary directory and recording substitutes for hot keys, user interface and time.
 * A test changes the model's public values between open() and confirm(), then reads the outcome
 * back from the profile text, the site record, the registrar's calls or the collected messages.
 * Confirming checks the values, registers the hot key and only then writes, so a refused value or
 * key leaves the profile untouched. A countdown on the manual clock confirms by itself when nobody
 * acts.
 */
#include "shell/system_config.h"

#include <gtest/gtest.h>

#include <fstream>

#include "common/ini_file.h"
#include "commands/command_settings.h"
#include "common/text_codec.h"
#include "shell/hot_keys.h"
#include "shell/program_settings.h"
#include "common/settings_store.h"
#include "support/manual_scheduler.h"
#include "support/recording_ui.h"
#include "support/temp_dir.h"

namespace velko {
namespace {

// Notes each call as one string, for example "reg 101 6 96" for id, modifiers and key. The call is
// recorded before the result is worked out, so a refused registration shows up in the list as
// well.
class Registrar : public HotKeyRegistrar {
 public:
  bool refuse = false;       // the key is held by another program
  bool noGlobalKeys = false;  // the desktop has no global keys at all
  std::vector<std::string> calls;
  // Only noGlobalKeys changes this answer. With refuse set the desktop still offers global keys,
  // and it is the single registration that fails.
  bool available() const override { return !noGlobalKeys; }
  bool registerHotKey(int id, int m, int k) override {
    calls.push_back("reg " + std::to_string(id) + " " + std::to_string(m) + " " + std::to_string(k));
    return !refuse && !noGlobalKeys;
  }
  void unregisterHotKey(int id) override { calls.push_back("unreg " + std::to_string(id)); }
};

// Members are built in the order they are declared, so the directory comes before the files in it,
// and the model, which is handed nearly all the others, comes last.
struct SystemConfig : ::testing::Test {
  test::TempDir dir;
  SettingsStore store{dir.path()};
  IniFile mudDat{dir.path() / "mud.dat"};
  SiteRecord site;
  test::ManualScheduler clock;
  Registrar hotKeys;
  test::RecordingUserInterface ui;
  std::vector<std::string> shown;
  // Only the first effect does anything here: it collects the texts the model wants shown. Those
  // are kept apart from the message boxes, which end up in ui.
  SystemConfigModel model{store, site, mudDat, clock, hotKeys, ui,
                          SystemConfigEffects{[this](const std::string& t, bool, bool) { shown.push_back(t); },
                                              {}, {}, {}, {}, {}, {}}};
  // This body runs after the model has been constructed, so the values count only because the
  // model looks at the site record later, when it is opened. They lie inside the accepted ranges,
  // so an untouched dialog can be confirmed.
  SystemConfig() {
    site.name = "Ulmaren";
    site.hideKeyModifiers = 6;
    site.hideKeyVirtualKey = 96;
    site.mMaxLines = site.pMaxLines = 1000;
    site.siteSelection = 1;
  }
  // Binary mode keeps the line ends as they are stored, which the byte for byte comparison needs.
  // A profile that does not exist yet reads as an empty string.
  std::string profileText() {
    std::ifstream in(dir.path() / "Velko.ini", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
};

TEST_F(SystemConfig, AnEmptyProfileOpensWithTheValuesInEffectAndConfirmingKeepsThem) {
  LoadProgramSettings(store, site);
  model.open(gbk(u8"系统配置"));
  EXPECT_EQ(model.values.buffSize, 1000);
  EXPECT_TRUE(model.values.keepLastLine);
  EXPECT_EQ(model.values.hotKeyModifiers, kModCtrl | kModShift);
  EXPECT_EQ(model.values.hotKeyVirtualKey, 96);
  ASSERT_TRUE(model.confirm());
  EXPECT_EQ(hotKeys.calls.back(), "reg 101 6 96");
  EXPECT_EQ(store.GetProfileInt("Options", "buff_size", 0), 1000);
  // The fallback 9 is neither 0 nor 1, so a key that was never written cannot pass for a stored 1.
  EXPECT_EQ(store.GetProfileInt("Options", "KeepLastline", 9), 1);
  EXPECT_EQ(store.GetProfileInt("HotKey", "HotKeymod", 0), 6);
  EXPECT_EQ(site.hideKeyModifiers, 6);
  EXPECT_TRUE(ReadCommandSettings(store.profile()).keepLastLine);  // the command box keeps its last line
  EXPECT_EQ(shown, std::vector<std::string>{gbk(u8"设置已经更改，重新启动才能全部生效:)")});
}

TEST_F(SystemConfig, ConfirmingUntouchedLeavesTheStoredFilesAsTheyWere) {
  // 300 and 5000 are accepted here, while the range test has 299 and 5001 refused for the same two
  // settings.
  const std::pair<const char*, int> stored[] = {
      {"buff_size", 20000}, {"max_width", 120}, {"h_spacing", 1}, {"v_spacing", 0}, {"TABSIZE", 8},
      {"enable_ansi", 0},   {"BoldAsHigh", 0},  {"KeepLastline", 0}, {"bEasyCmd", 0}, {"bUseDefaultBk", 1},
      {"numpadenable", 1},  {"bUsedpelu", 0},   {"bUseZmudShow", 1}, {"bShowAll", 1}, {"bShowAllWin", 1},
      {"iMMaxline", 300},   {"iPMaxline", 5000}};
  for (auto [key, value] : stored) store.WriteProfileInt("Options", key, value);
  store.WriteProfileString("Options", "wintitles_boss", gbk(u8"我的窗口"));
  store.WriteProfileString("Options", "CR_LF", "\\n");
  store.WriteProfileString("Options", "LogFileName", "mine.log");
  store.WriteProfileString("Download", "DefaultUrl", "icons.example/p");
  store.WriteProfileInt("HotKey", "HotKeymod", 5);
  store.WriteProfileInt("HotKey", "HotKeyvky", 'H');
  mudDat.writeString("Ulmaren", "AutoStart", "1");
  LoadProgramSettings(store, site);
  site.siteSelection = 0;
  // Agrees with the AutoStart value stored above, so confirming has nothing to change there.
  site.autoStart = 1;
  // Taken after the load, so that only what open and confirm do to the file can make a difference.
  const std::string before = profileText();

  model.open("t");
  ASSERT_TRUE(model.confirm());
  EXPECT_EQ(profileText(), before);
  EXPECT_EQ(mudDat.getString("Ulmaren", "AutoStart", "?"), "1");
  EXPECT_EQ(site.hideKeyModifiers, 5);
}

TEST_F(SystemConfig, WritesHappenInTheirFixedOrder) {
  model.open("t");
  ASSERT_TRUE(model.confirm());
  std::string text = profileText();
  const char* order[] = {"[HotKey]", "HotKeymod=6", "HotKeyvky=96", "[Options]", "h_spacing", "v_spacing",
                         "max_width", "buff_size", "enable_ansi", "TABSIZE", "BoldAsHigh", "KeepLastline",
                         "numpadenable", "bUseDefaultBk", "wintitles_boss", "CR_LF", "LogFileName", "bEasyCmd",
                         "bUsedpelu", "bUseZmudShow", "bShowAll=", "bShowAllWin", "iPMaxline", "iMMaxline",
                         "[Download]", "DefaultUrl"};
  // Each search starts at the previous hit, so a key that stands too early in the text counts as
  // missing. "bShowAll=" carries its equals sign because the bare name would also match the start
  // of "bShowAllWin".
  std::size_t at = 0;
  for (const char* key : order) {
    std::size_t found = text.find(key, at);
    ASSERT_NE(found, std::string::npos) << key << " missing or out of order";
    at = found;
  }
  EXPECT_EQ(mudDat.getString("Ulmaren", "AutoStart", "?"), "0");
}

TEST_F(SystemConfig, RangesAndAnEmptyHotKeyKeepTheDialogOpen) {
  model.open("t");
  struct Case {
    // A pointer to member lets one loop put a bad value into a different field each time.
    int SystemConfigValues::*field;
    int value;
  } cases[] = {{&SystemConfigValues::buffSize, 99},   {&SystemConfigValues::buffSize, 100001},
               {&SystemConfigValues::maxWidth, 9},    {&SystemConfigValues::tabSize, 0},
               {&SystemConfigValues::tabSize, 81},    {&SystemConfigValues::mMaxLines, 299},
               {&SystemConfigValues::pMaxLines, 5001}};
  for (const Case& c : cases) {
    // The whole set is put back after each case, so a refusal can only come from the one field
    // under test.
    SystemConfigValues saved = model.values;
    model.values.*c.field = c.value;
    EXPECT_FALSE(model.confirm()) << c.value;
    model.values = saved;
  }
  EXPECT_EQ(ui.messages().size(), std::size(cases));
  // The download address must fit the site record's field.
  model.values.defaultUrl = std::string(80, 'u');
  EXPECT_FALSE(model.confirm());
  EXPECT_EQ(ui.messages().back(), gbk(u8"缺省的头像文件下载地址不能超过79个字节!"));
  model.values.defaultUrl = std::string(79, 'u');
  // Checked with validate() and not confirm(), because a successful confirm would write the
  // profile and spoil the last check of this test.
  EXPECT_EQ(model.validate(), std::nullopt);
  model.values.hotKeyVirtualKey = 0;
  EXPECT_FALSE(model.confirm());
  EXPECT_EQ(ui.messages().back(), gbk(u8"热键为空请输入热键!"));
  model.values.hotKeyVirtualKey = 'H';
  // Every value is acceptable by now, so the registration is the only step left that can fail. It
  // has to come before the writes, or buff_size would already be in the profile.
  hotKeys.refuse = true;
  EXPECT_FALSE(model.confirm());
  EXPECT_EQ(ui.messages().back(), gbk(u8"热键注册失败,请重新设置热键!"));
  EXPECT_FALSE(profileText().find("buff_size") != std::string::npos);  // nothing written
}

TEST_F(SystemConfig, SixtySecondsUntouchedConfirmsWithTheCountdownInTheTitle) {
  std::vector<std::string> titles;
  bool closed = false;
  Connection titling = model.onTitleChanged().connect([&](const std::string& t) { titles.push_back(t); });
  Connection closing = model.onClosed().connect([&] { closed = true; });
  model.open("Cfg");
  clock.advance(40'000);
  EXPECT_TRUE(titles.empty());
  // 41 of the 60 seconds have gone, so the first title shows 60 - 41 = 19. At 59 seconds it shows
  // 01, padded to two digits, and the next second confirms and closes.
  clock.advance(1'000);
  ASSERT_EQ(titles.size(), 1u);
  EXPECT_EQ(titles[0], "Cfg: 19" + gbk(u8"秒后关闭!"));
  clock.advance(18'000);
  EXPECT_EQ(titles.back(), "Cfg: 01" + gbk(u8"秒后关闭!"));
  EXPECT_FALSE(closed);
  clock.advance(1'000);
  EXPECT_TRUE(closed);
  EXPECT_FALSE(clock.isTimerActive(SystemConfigModel::kTimerId));
  EXPECT_EQ(store.GetProfileInt("Options", "buff_size", 0), 1000);
}

TEST_F(SystemConfig, ADesktopWithoutGlobalKeysStillSavesAndSaysSoOnce) {
  hotKeys.noGlobalKeys = true;
  bool closed = false;
  Connection closing = model.onClosed().connect([&] { closed = true; });
  model.open("t");
  model.values.buffSize = 3000;
  ASSERT_TRUE(model.confirm());
  EXPECT_TRUE(ui.messages().empty());
  EXPECT_EQ(store.GetProfileInt("Options", "buff_size", 0), 3000);
  EXPECT_EQ(store.GetProfileInt("HotKey", "HotKeyvky", 0), 96);  // kept for a desktop that has them
  // The hot key notice comes first, ahead of a second text whose wording is not checked here.
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], gbk(u8"这个桌面不支持全局热键, 隐藏热键已保存, 但现在不起作用。"));

  // The countdown confirms by itself there, too.
  shown.clear();
  // The same model is opened again. The list was emptied first, so the two texts counted below
  // belong to this round alone.
  model.open("t");
  clock.advance(60'000);
  EXPECT_TRUE(closed);
  EXPECT_EQ(shown.size(), 2u);
  EXPECT_TRUE(ui.messages().empty());
}

}  // namespace
}  // namespace velko
