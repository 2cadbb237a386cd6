/*
 * Builds the client's core objects and joins them in a single constructor. Settings, the site
 * record and the platform adapters come in from outside, and each member receives what it needs of
 * these together with references to its neighbours. Two helpers supply callbacks where one part
 * would otherwise have to know another: character data reaches the automation's files through the
 * first, and the auto-login reaches the tray tip and the command box through the second.
 */
#include "core_objects.h"

#include "sites/character_files.h"
#include "protocol/profile_scramble.h"
#include "sites/password_codec.h"

namespace velko {

namespace {

// Narrows the automation's file results to a bool, where Ok alone counts as success. The callbacks
// hold a plain pointer, so the automation must outlive the character data that receives them; its
// earlier declaration in CoreObjects ensures this.
CharacterFileSeams characterFiles(Automation& automation) {
  CharacterFileSeams seams;
  auto ok = [](FileResult r) { return r == FileResult::Ok; };
  Automation* a = &automation;
  // A login loads the character's files again: what the player entered since
  // they were read is written back first instead of being dropped.
  seams.loadAliases = [a, ok](const std::filesystem::path& p) { return ok(a->ReloadAliasFile(p)); };
  seams.loadTriggers = [a, ok](const std::filesystem::path& p) { return ok(a->ReloadTriggerFile(p)); };
  seams.loadTimers = [a, ok](const std::filesystem::path& p) { return ok(a->ReloadTimerFile(p)); };
  seams.saveAliases = [a, ok](const std::filesystem::path& p) { return ok(a->SaveAliasFile(p)); };
  seams.saveTriggers = [a, ok](const std::filesystem::path& p) { return ok(a->SaveTriggerFile(p)); };
  seams.saveTimers = [a, ok](const std::filesystem::path& p) { return ok(a->SaveTimerFile(p)); };
  // The comma operator drops whatever the keep call yields and returns true, so the caller is told
  // of success in every case. The two callbacks below do the same.
  seams.keepAliases = [a](const std::filesystem::path& p) { return a->KeepAliasFile(p), true; };
  seams.keepTriggers = [a](const std::filesystem::path& p) { return a->KeepTriggerFile(p), true; };
  seams.keepTimers = [a](const std::filesystem::path& p) { return a->KeepTimerFile(p), true; };
  return seams;
}

// Both arguments are captured by address or reference, so the interpreter and the signal must
// outlive the auto-login. The tip is passed on as a signal because the tray is created after the
// core and connects to it later.
AutoLogin::Seams autoLoginSeams(CommandInterpreter& interpreter, Signal<const std::string&>& trayTip) {
  AutoLogin::Seams seams;
  // After a successful login the tray names the character and the server.
  seams.setTrayTip = [&trayTip](const std::string& tip) { trayTip.notify(tip); };
  // Only the focus: a prompt seen while the player types must not select
  // (and so let the next key replace) what is in the box.
  seams.focusCommandInput = [i = &interpreter] { i->FocusInput(); };
  return seams;
}

}  // namespace

// Members are initialised in the order of their declaration in the header, whatever the order of
// this list, so moving a declaration can break a reference passed here. For example, trayTip,
// menuCache and chatWindows are missing from the list and default-constructed at their declared
// place, ahead of autoLogin, menus and playerLists, which receive them. The profileIcons callback
// captures this, so the aggregate must stay at one address. Logging starts switched off unless
// bCanLogMsg is stored as a value other than 0.
CoreObjects::CoreObjects(Platform& platform, SettingsStore& settings, SiteRecord& site, const ProgramSettings& program,
                         TerminalOutput& terminal, UiThread& uiThread, CoreRoles roles,
                         LoginPrompter::RunModal runLogin, MenuPresenter& menuPresenter)
    : siteList(settings.file("mud.dat")),
      socket(platform.reactor),
      log(settings.profile(), settings.programFolder(), program.logFileName,
          settings.GetProfileInt("Options", "bCanLogMsg", 0) != 0),
      loginForm(site, siteList, platform.ui),
      loginPrompter(loginForm, std::move(runLogin)),
      session(socket, terminal, platform.scheduler, site, log, loginPrompter),
      certificateTrust(platform.ui, siteList, site),
      automationSettings(settings),
      automation(roles.queue, platform.ui, automationSettings, site, platform.scheduler),
      pad(roles.commands, site),
      interpreter(roles.commands, roles.queue, roles.display, roles.connection, platform.ui, site, pad,
                  [s = &platform.sleep](std::int64_t ms) { s->sleep(ms); }),
      sender(roles.commands, roles.display, uiThread, platform.ui),
      macros(settings.file("key.ini")),
      quick(roles.commands, roles.queue, roles.connection, platform.ui, interpreter, pad),
      keys(interpreter, macros, roles.commands, roles.queue),
      scriptBackend(roles.commands, roles.queue, roles.display, roles.status, roles.runner, automation, site),
      scriptHost(scriptBackend, platform.ui, &platform.scriptClock),
      characters(settings.programFolder(), site, platform.ui, roles.display, platform.scheduler,
                 settings.GetProfileString("Options", "PasswordKey", kDefaultPasswordKey), characterFiles(automation)),
      loginProgress(session),
      autoLogin(site, loginProgress, roles.commands, roles.display, roles.status, platform.scheduler,
                autoLoginSeams(interpreter, trayTip)),
      downloads(platform.scheduler, platform.http),
      icons(site, settings, downloads),
      menuBuilder(menuPresenter, platform.ui),
      menus(menuBuilder, menuCache),
      sending(interpreter),
      playerLists(site, settings.programFolder(), roles.commands, chatWindows),
      dispatcher(site, roles.commands, roles.display, roles.connection, sending, menuBuilder, menuCache),
      statusPanel(roles.commands, roles.input, site, menus, playerLists, chatWindows),
      hpLine(roles.status),
      menuCommand(menus, roles.commands, roles.input, platform.scheduler),
      profileIcons(settings.programFolder(), [this](int n) { icons.DownloadIcon(n); }),
      profileStore(site, settings.programFolder(),
                   settings.GetProfileString("Options", "ProfileKey", kDefaultProfileKey), profileIcons),
      profileSender(roles.commands, platform.scheduler, profileStore),
      programOptions(site, settings) {
  // A script's FileSystemObject may use the program folder and nothing else.
  scriptHost.setProgramFolder(settings.programFolder());
}

}  // namespace velko
