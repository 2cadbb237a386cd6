#pragma once
// The composition root: creates the core objects and the Qt frame, wires
// them, runs the start-up steps in their order and the shutdown in its order.

#include <QPointer>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/signal.h"
#include "platform/roles/client_command_runner.h"
#include "platform/roles/command_input_control.h"
#include "platform/roles/command_queue.h"
#include "platform/roles/command_sink.h"
#include "platform/roles/connection_control.h"
#include "platform/roles/status_pane.h"
#include "platform/roles/text_display.h"
#include "shell/program_settings.h"
#include "shell/server_address.h"
#include "common/settings_store.h"
#include "sites/site_record.h"

class QApplication;

namespace velko {

class AutoLogin;
class CScriptHost;
class FrameScriptBackend;
class QtScriptClock;
class Automation;
class AutomationActions;
class SettingsStoreBridge;
class CMudView;
class CommandInputBox;
class CommandInterpreter;
class CommandSender;
class DirectionPad;
class FunctionKeyDialog;
class FunctionKeys;
class KeyPreprocessor;
class PumpingSleep;
class QuickCommands;
class CMainFrame;
struct CoreObjects;
struct SkinServices;
struct Platform;
class CharacterData;
class IniFile;
class LoginProgress;
class LoginForm;
class LoginPrompter;
class QtMenuPresenter;
class QtReactor;
class StatusPanel;
class StatusPanelModel;
class PlayerLists;
class SidePanel;
class PlayerListPanel;
class CSets;
class Community;
class QtProfileViewer;
class Session;
class SessionLog;
class SessionSocket;
class QtScheduler;
class QtUiThread;
class QtUserInterface;
class TerminalOutput;
class X11HotKeys;
class FrameServices;

class Application : public CommandSink,
                    public TextDisplay,
                    public ConnectionControl,
                    public CommandInputControl,
                    public StatusPane,
                    public ClientCommandRunner,
                    public CommandQueue {
 public:
  Application(std::filesystem::path programFolder, std::string commandLine);
  ~Application() override;

  // The start-up sequence; false ends the program (its message was shown).
  bool start();
  // The shutdown in its order; safe to call twice.
  void shutdown();
  // The exit path without its question (SIGTERM, SIGINT).
  void exitNow();

  // Fills the site from the game-selection dialog; false when it was not confirmed.
  std::function<bool(SiteRecord&)> selectSite;

  CMainFrame* frame() const { return m_frame.get(); }
  // The parts, for end-to-end tests that drive the whole client in their own process.
  Session* session() const;
  LoginForm* loginForm() const;
  CMudView* view() const { return m_view; }
  CommandInterpreter* interpreter() const;
  CommandInputBox* inputBox() const { return m_inputBox; }
  Automation* automation() const;
  DirectionPad* pad() const;
  CharacterData* characters() const;
  AutoLogin* autoLogin() const;
  // Runs a script on the UI thread (MudHost is the frame's script host).
  void RunScript(const std::string& text);
  CScriptHost* scriptHost() const;
  // Replaces the modal login dialog (tests answer it from a script).
  std::function<bool(LoginForm&)> runLoginDialog;
  SettingsStore& settings() { return m_settings; }
  StatusPanel* statusPanel() const;
  StatusPanelModel* statusPanelModel() const;
  PlayerLists* playerLists() const;
  Community* community() const { return m_community.get(); }
  PlayerListPanel* playerListPanel() const;
  SidePanel* sidePanel() const;
  SiteRecord& site() { return m_site; }

  // The roles the subsystems call.
  void SendCommand(const std::string& text, bool echo) override;
  void ShowText(const std::string& text, bool newline, bool flush) override;
  void ProcessLine(const std::string& text, bool newline, bool flush) override;
  bool ConnectToServer(bool reconnect) override;
  void Disconnect() override;
  void ScheduleReconnect() override;
  bool IsConnected() const override;
  void RunClientCommand(const std::string& text) override;
  void focusInput() override;
  void append(const std::string& text) override;
  void replace(const std::string& text) override;
  void pasteAtCaret() override;
  void SetStatusPaneText(const std::string& text) override;
  void QueueCommandString(const std::string& text) override;
  bool queueIdle() const override;

 private:
  void createFrame();
  void createCore();
  // The wiring, one function for each window, panel or menu; connections only.
  void wireConnection();
  void wireCharacterData();
  void wireCommands();
  void wireCommandInput();
  void wireFunctionKeyDialog();
  void wireKeyFilter();
  void wireQuickCommands();
  void wireDirectionPad();
  void wireExplainSwitch();
  void wireAutomation();
  void wireScriptHost();
  void stopCommands();
  void wireFrameCommands();
  void wireSessionCommands();
  void openProxySettings();
  // The key of the proxy password where no keyring answers (a setting).
  std::string proxyKey() const;
  void refreshCommandStates();
  bool openSystemConfig();
  void createTerminal();
  // The frame's entries of the terminal's context menu, once every
  // subsystem has put its own actions into the frame.
  void wireTerminalMenu();
  // Skins, banner and help (skins_wiring.cpp).
  void applySkin();
  void wireSkinServices();
  // The server's framed messages and what reads them (protocol_wiring.cpp).
  void createMenuPresenter();
  void wireServerProtocol();
  void wireStatusPanel();
  void wireCommunity();
  void showAlert(const std::string& text);
  // The tray, the hide and message keys, the way out (frame_services_wiring.cpp).
  void wireFrameServices();

  SettingsStore m_settings;
  std::string m_commandLine;
  SiteRecord m_site;
  ProgramSettings m_program;
  ServerAddress m_server;
  // The Qt adapters, from start() on; the core objects, from the frame's
  // terminal on (they write to it). ~Application destroys the frame's
  // windows before the core objects they watch, and the adapters last.
  std::unique_ptr<Platform> m_platform;
  std::unique_ptr<CMainFrame> m_frame;
  std::unique_ptr<QtUiThread> m_uiThread;
  std::unique_ptr<X11HotKeys> m_hotKeys;
  TerminalOutput* m_terminal = nullptr;
  CMudView* m_view = nullptr;
  // The server menus' pop-ups; the core's menu builder holds it.
  std::unique_ptr<QtMenuPresenter> m_menuPresenter;
  QPointer<StatusPanel> m_statusPanel;
  QPointer<SidePanel> m_sidePanel;
  QPointer<PlayerListPanel> m_playerListPanel;
  QPointer<CSets> m_profileSheet;
  std::unique_ptr<QtProfileViewer> m_profileViewer;
  std::unique_ptr<CoreObjects> m_core;
  // After the core: it queues into the core's downloads.
  std::unique_ptr<SkinServices> m_skinServices;
  // The automation's menu actions; they hold the core's automation.
  std::unique_ptr<AutomationActions> m_automationActions;
  // Holds the frame and the core by reference: goes first.
  // The instant messages; the tray of the services asks their queue.
  std::unique_ptr<Community> m_community;
  std::unique_ptr<FrameServices> m_services;
  CommandInputBox* m_inputBox = nullptr;
  FunctionKeyDialog* m_functionKeyDialog = nullptr;
  std::vector<std::function<void()>> m_refreshers;
  Connection m_sessionOpenChanges;
  Connection m_passwordModeChanges;
  Connection m_serverInfo;
  std::vector<Connection> m_protocolReaders;
  Connection m_trayTip;
  bool m_shutDown = false;
  bool m_exitRequested = false;
};

}  // namespace velko
