// The page "程序设置": "应用" into the site and "velkoset.ini", read back as at start-up.
#include "protocol/program_options_model.h"

#include <gtest/gtest.h>

#include "common/settings_store.h"
#include "shell/program_settings.h"
#include "support/temp_dir.h"

namespace velko {
namespace {

TEST(ProgramOptionsModel, ApplyWritesTheFourSwitchesTheNextStartReads) {
  test::TempDir dir;
  SettingsStore settings(dir.path());
  SiteRecord site;
  ReadVelkoSwitches(settings, site);  // the defaults of a first run
  ProgramOptionsModel model(site, settings);
  const ProgramOptions defaults = model.current();
  EXPECT_TRUE(defaults.music && defaults.sound && defaults.clearHistory);
  EXPECT_FALSE(defaults.autoPop || defaults.cache);

  for (bool on : {false, true}) {
    SCOPED_TRACE(on);
    const ProgramOptions options{on, on, on, on, on};
    ASSERT_TRUE(model.apply(options));
    EXPECT_EQ(site.cacheOption, on ? 1 : 0);
    for (const char* key : {"midi", "wav", "autopop", "clearqqhis"})
      EXPECT_EQ(settings.velkoset().getString("velko", key, "?"), on ? "1" : "0") << key;

    SettingsStore nextRun(dir.path());
    SiteRecord next;
    ReadVelkoSwitches(nextRun, next);
    const ProgramOptions read = ProgramOptionsModel(next, nextRun).current();
    EXPECT_EQ(read.music, on);
    EXPECT_EQ(read.sound, on);
    EXPECT_EQ(read.autoPop, on);
    EXPECT_EQ(read.clearHistory, on);
    EXPECT_FALSE(read.cache);  // the cache lasts for the run only
  }
}

}  // namespace
}  // namespace velko
