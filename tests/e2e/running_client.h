#pragma once
// The whole client in the test's process: the composition root built on a
// program folder of the test's own, started, logged in through the login
// dialog's seam, driven with real key events, and shut down in its order.
// Only one exists at a time (the client installs an application-wide key
// filter and a style sheet).

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QObject>
#include <QTimer>

#include "application.h"

class QWidget;

namespace velko::e2e {

class ScriptedServer;

// Every wait of these tests: long enough for a loaded machine, short enough
// that a fault fails the test instead of hanging it.
inline constexpr int kWaitMs = 5000;

// Runs the Qt event loop until `ready` holds or `timeoutMs` passes; `ready`
// is looked at every 5 ms.
bool waitUntil(const std::function<bool()>& ready, int timeoutMs = kWaitMs);

struct LoginAnswer {
  std::string userName = "tester";
  std::string password = "pw1234";
  // Typed into the dialog's server boxes; empty keeps what the dialog shows.
  std::string host;
  unsigned port = 0;
  bool tickSave = false;  // the dialog's "保存"
};

// What the login dialog showed when it opened.
struct LoginSeen {
  std::string host;
  unsigned port = 0;
  std::string userName;
  std::string password;
};

class RunningClient {
 public:
  enum class SiteChoice {
    ExampleSiteSilently,  // the example site of the list, without the dialog
    SelectionDialog,      // the real game-selection dialog, its first row chosen
  };

  RunningClient(std::filesystem::path programFolder, std::string commandLine, LoginAnswer answer,
                SiteChoice choice = SiteChoice::ExampleSiteSilently);
  ~RunningClient();
  RunningClient(const RunningClient&) = delete;
  RunningClient& operator=(const RunningClient&) = delete;

  // Starts the client; true when it started and the login dialog has been answered.
  bool startAndLogIn();
  // Starts, logs in and waits until `server` has the connection and the
  // terminal says so.
  bool startAndConnect(const ScriptedServer& server);
  Application& app() { return *m_app; }

  const std::vector<LoginSeen>& loginDialogs() const { return m_loginDialogs; }
  // Titles and texts of the modal windows that came up unasked for and were closed.
  const std::vector<std::string>& unexpectedDialogs() const { return m_unexpected; }
  int siteDialogRows() const { return m_siteDialogRows; }
  // Modal windows the test waits for itself (not closed as unexpected).
  void expectModal(std::function<bool(QWidget*)> expected) { m_expectedModal = std::move(expected); }

  // The ring, oldest line first; the last one is the line still being written.
  std::vector<std::string> ringLines() const;
  std::vector<std::string> plainRingLines() const;
  bool ringHasLine(const std::string& plain) const;
  bool ringContains(const std::string& raw) const;

  // Focuses the command input and types `keys` and Enter with real key events.
  void typeLine(const std::string& keys);
  QWidget* inputTarget();

  void shutdown();

 private:
  void watchModals();

  std::unique_ptr<Application> m_app;
  LoginAnswer m_answer;
  SiteChoice m_choice;
  std::vector<LoginSeen> m_loginDialogs;
  std::vector<std::string> m_unexpected;
  int m_siteDialogRows = -1;
  std::function<bool(QWidget*)> m_expectedModal;
  QTimer m_modalWatch;
};

}  // namespace velko::e2e
