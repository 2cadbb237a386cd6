#pragma once
// The client's objects, built as one aggregate: each member is constructed
// from references to the members declared before it, so the compiler holds
// the creation order and the destruction runs in its reverse.

#include <string>

#include "automation/automation.h"
#include "automation/script/script_host.h"
#include "automation/script/ui/qt_script_clock.h"
#include "automation/ui/settings_store_bridge.h"
#include "commands/command_interpreter.h"
#include "commands/command_sender.h"
#include "commands/direction_pad.h"
#include "commands/function_keys.h"
#include "commands/key_preprocessor.h"
#include "commands/quick_commands.h"
#include "commands/ui/pumping_sleep.h"
#include "common/ini_file.h"
#include "common/signal.h"
#include "common/settings_store.h"
#include "net/login_form.h"
#include "net/login_prompter.h"
#include "net/certificate_trust.h"
#include "net/session.h"
#include "net/session_log.h"
#include "net/session_socket.h"
#include "platform/qt/qt_http_fetcher.h"
#include "platform/qt/qt_reactor.h"
#include "platform/qt/qt_scheduler.h"
#include "platform/qt/qt_user_interface.h"
#include "platform/roles/client_command_runner.h"
#include "platform/roles/command_queue.h"
#include "platform/roles/command_input_control.h"
#include "platform/roles/command_sink.h"
#include "platform/roles/connection_control.h"
#include "platform/roles/status_pane.h"
#include "platform/roles/text_display.h"
#include "protocol/hp_line_parser.h"
#include "protocol/menu_cache.h"
#include "protocol/menu_presenter.h"
#include "protocol/player_lists.h"
#include "protocol/profile_icons.h"
#include "protocol/profile_sender.h"
#include "protocol/profile_store.h"
#include "protocol/program_options_model.h"
#include "protocol/server_dispatcher.h"
#include "protocol/server_menu_builder.h"
#include "protocol/status_panel_model.h"
#include "commands/server_menu_command.h"
#include "protocol_adapters.h"
#include "script_backend.h"
#include "shell/download_queue.h"
#include "shell/icon_downloads.h"
#include "shell/program_settings.h"
#include "sites/auto_login.h"
#include "sites/character_data.h"
#include "sites/site_record.h"

namespace velko {

class TerminalOutput;
class UiThread;

// The Qt adapters the core runs on. They need the QApplication, not the
// frame, so they exist before the site selection and its dialogs.
struct Platform {
  QtScheduler scheduler;
  QtReactor reactor;
  QtUserInterface ui;
  PumpingSleep sleep;
  QtScriptClock scriptClock;
  QtHttpFetcher http;
};

// The roles the core objects call one another through. The composition root
// answers them by forwarding to the members below (a command typed into the
// interpreter reaches the session through CommandSink), so they are taken as
// references here and used only once the aggregate is complete.
struct CoreRoles {
  CommandSink& commands;
  CommandQueue& queue;
  TextDisplay& display;
  ConnectionControl& connection;
  StatusPane& status;
  ClientCommandRunner& runner;
  CommandInputControl& input;
};

// Built after the frame: the session writes to the frame's terminal view and
// the command sender posts to the frame's thread.
struct CoreObjects {
  CoreObjects(Platform& platform, SettingsStore& settings, SiteRecord& site, const ProgramSettings& program,
              TerminalOutput& terminal, UiThread& uiThread, CoreRoles roles, LoginPrompter::RunModal runLogin,
              MenuPresenter& menuPresenter);

  // The connection.
  IniFile siteList;  // "mud.dat"
  SessionSocket socket;
  SessionLog log;
  LoginForm loginForm;
  LoginPrompter loginPrompter;
  Session session;
  CertificateTrust certificateTrust;
  // The automation; the interpreter and the sender's worker read its aliases,
  // so it outlives them.
  SettingsStoreBridge automationSettings;
  Automation automation;
  // Command processing.
  DirectionPad pad;
  CommandInterpreter interpreter;
  CommandSender sender;
  FunctionKeys macros;
  QuickCommands quick;
  KeyPreprocessor keys;
  // Scripts.
  FrameScriptBackend scriptBackend;
  CScriptHost scriptHost;
  // The character; its files are the automation's.
  CharacterData characters;
  LoginProgressOf<Session> loginProgress;
  // The auto-login's tray tip, for the tray of the frame (built after the core).
  Signal<const std::string&> trayTip;
  AutoLogin autoLogin;
  // Pictures fetched in the background (player icons).
  DownloadQueue downloads;
  IconDownloads icons;
  // The server's own protocol: its menus, the dispatcher of its framed
  // messages, the status panel's lists and the HP line.
  ServerMenuBuilder menuBuilder;
  MenuCache menuCache;
  ServerMenus menus;
  InterpreterSendingState sending;
  ChatOpenerRelay chatWindows;
  PlayerLists playerLists;
  ServerDispatcher dispatcher;
  StatusPanelModel statusPanel;
  HpLineParser hpLine;
  ServerMenuCommand menuCommand;
  // The player's own profile and the program options of its sheet.
  ProfileIcons profileIcons;
  ProfileStore profileStore;
  ProfileSender profileSender;
  ProgramOptionsModel programOptions;
};

}  // namespace velko
