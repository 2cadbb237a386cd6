// Every file reader of the client, one per value of the input's first byte;
// the rest of the input is the file. The files players copy between machines
// and download: the trigger (.trg), timer (.tm) and alias (.cmd) files, the
// site list (mud.dat) and the private-profile files, "Sarvo.DAT" and the
// character data files, key.ini, the HOT and history player lists, and
// "selfinfo.dat". A reader that takes a path reads a scratch file.
//
// What a reader loaded, written again and read back, is what it loaded.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "automation/alias_file.h"
#include "automation/alias_table.h"
#include "automation/timer_file.h"
#include "automation/timer_table.h"
#include "automation/trigger_file.h"
#include "automation/trigger_table.h"
#include "commands/function_keys.h"
#include "common/ini_file.h"
#include "common/ini_values.h"
#include "fuzz_support.h"
#include "protocol/player_list_files.h"
#include "protocol/profile_icons.h"
#include "protocol/profile_store.h"
#include "protocol/protocol_fakes.h"
#include "sites/character_data.h"
#include "sites/character_files.h"
#include "sites/login_record.h"
#include "sites/site_list.h"
#include "sites/site_record.h"
#include "support/manual_scheduler.h"
#include "support/recording_ui.h"
#include "terminal/terminal_options.h"

namespace {

using namespace velko;
namespace fs = std::filesystem;

void triggers(std::string_view bytes) {
  test::RecordingUserInterface ui;
  TriggerTable table;
  // An empty table is written as an empty file, which is no trigger file.
  if (LoadTriggerFile(table, ui, fuzz::WriteScratchFile("t.trg", bytes)) != FileResult::Ok || table.empty()) return;
  const fs::path again = fuzz::ScratchFolder() / "again.trg";
  if (SaveTriggerFile(table, ui, again) != FileResult::Ok) return;
  TriggerTable reread;
  if (LoadTriggerFile(reread, ui, again) != FileResult::Ok || !(reread.records() == table.records())) std::abort();
}

void timers(std::string_view bytes) {
  test::RecordingUserInterface ui;
  TimerTable table;
  if (LoadTimerFile(table, ui, fuzz::WriteScratchFile("t.tm", bytes)) != FileResult::Ok) return;
  const fs::path again = fuzz::ScratchFolder() / "again.tm";
  if (SaveTimerFile(table, ui, again) != FileResult::Ok) return;
  TimerTable reread;
  if (LoadTimerFile(reread, ui, again) != FileResult::Ok || reread.rows.size() != table.rows.size()) std::abort();
}

void aliases(std::string_view bytes) {
  test::RecordingUserInterface ui;
  AliasTable table(ui);
  if (LoadAliasFile(table, ui, fuzz::WriteScratchFile("t.cmd", bytes)) != FileResult::Ok) return;
  for (const AliasEntry& e : table.entries()) table.FindAliasCommand(e.name);
  const fs::path again = fuzz::ScratchFolder() / "again.cmd";
  if (SaveAliasFile(table, ui, again) != FileResult::Ok) return;
  AliasTable reread(ui);
  if (LoadAliasFile(reread, ui, again) != FileResult::Ok || reread.size() != table.size()) std::abort();
}

void siteList(std::string_view bytes) {
  IniFile file(fuzz::WriteScratchFile("mud.dat", bytes));
  SiteList list(file);
  list.read(SiteListView::Editor);
  for (const SiteEntry& entry : list.read(SiteListView::Selection)) {
    SiteRecord site;
    LoadSiteDetails(file, entry.name, site);
    SiteFieldTooLong(entry);
  }
}

void profileFile(std::string_view bytes) {
  IniFile file(fuzz::WriteScratchFile("Sarvo.ini", bytes));
  // Every key through the one-parse reader; the file's own lookups (a scan
  // and a check of the file each) for the first keys only, as the client
  // looks up a fixed few: every key of a 40 KB file that way is quadratic in
  // this harness alone.
  const IniValues values = file.values();
  std::size_t lookups = 0;
  for (const std::string& section : file.sectionNames()) {
    for (const std::string& key : values.keyNames(section)) {
      values.getString(section, key, "", 8);
      if (++lookups > 64) continue;
      file.getString(section, key, "", 8);
      file.getInt(section, key, -1);
    }
  }
  ReadTerminalOptions(file);
  ReadFontSettings(file);
  file.writeString("Options", "fuzz", "1");
  file.removeKey("font", "size");
  if (file.getInt("Options", "fuzz", 0) != 1) std::abort();
  file.removeSection("Options");
}

void characterData(std::string_view bytes, bool startupFile) {
  LoginRecord::fromBytes(bytes);
  CharacterFileImage::fromBytes(bytes);
  fuzz::WriteScratchFile(startupFile ? kStartupFileName : "char.dat", bytes);
  SiteRecord site;
  test::RecordingUserInterface ui;
  test::ProtocolFrame display;
  test::ManualScheduler scheduler;
  CharacterData data(fuzz::ScratchFolder(), site, ui, display, scheduler, "");
  if (startupFile) {
    data.LoadStartupData();
    data.finishPendingLoads();
  } else {
    data.LoadCharacterFile(fuzz::ScratchFolder() / "char.dat");
  }
}

void keyFile(std::string_view bytes) {
  FunctionKeys keys(fuzz::WriteScratchFile("key.ini", bytes));
  keys.Load();
  for (int k = 0; k <= FunctionKeys::kCount + 1; ++k) keys.text(k);
}

void playerList(std::string_view bytes) {
  readRecordFile(fuzz::WriteScratchFile("hot.txt", bytes));
}

void selfInfo(std::string_view bytes) {
  SiteRecord site;
  site.user = "fuzz";
  ProfileIcons icons(fuzz::ScratchFolder(), [](int) {});
  ProfileStore store(site, fuzz::ScratchFolder(), "", icons);
  fuzz::WriteScratchFile(store.selfInfoFile().lexically_relative(fuzz::ScratchFolder()), bytes);
  store.LoadSelfInfo();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput in(data, size);
  const int reader = in.choose(10);
  const std::string_view bytes = in.rest();
  fuzz::ClearScratchFolder();
  switch (reader) {
    case 0: triggers(bytes); break;
    case 1: timers(bytes); break;
    case 2: aliases(bytes); break;
    case 3: siteList(bytes); break;
    case 4: profileFile(bytes); break;
    case 5: characterData(bytes, true); break;
    case 6: characterData(bytes, false); break;
    case 7: keyFile(bytes); break;
    case 8: playerList(bytes); break;
    default: selfInfo(bytes); break;
  }
  return 0;
}
