#include "e2e/running_client.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QEventLoop>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <algorithm>

#include "common/ansi_strip.h"
#include "common/ini_file.h"
#include "common/text_codec.h"
#include "e2e/scripted_server.h"
#include "commands/ui/command_input_box.h"
#include "net/login_form.h"
#include "platform/qt/qt_text.h"
#include "shell/ui/main_frame.h"
#include "sites/site_select_model.h"
#include "sites/ui/site_select_dialog.h"
#include "support/recording_ui.h"
#include "terminal/ui/mud_view.h"

namespace velko::e2e {

bool waitUntil(const std::function<bool()>& ready, int timeoutMs) {
  if (ready()) return true;
  // The loop runs as the program's own does, never sleeping between events
  // (a sleeping poll would let the socket's data wait and slow the client down).
  QEventLoop loop;
  QTimer poll;
  poll.setInterval(5);
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (ready()) loop.quit();
  });
  QTimer deadline;
  deadline.setSingleShot(true);
  QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
  poll.start();
  deadline.start(timeoutMs);
  loop.exec();
  return ready();
}

RunningClient::RunningClient(std::filesystem::path programFolder, std::string commandLine, LoginAnswer answer,
                             SiteChoice choice)
    : m_app(std::make_unique<Application>(programFolder, std::move(commandLine))),
      m_answer(std::move(answer)),
      m_choice(choice) {
  if (m_choice == SiteChoice::ExampleSiteSilently) {
    m_app->selectSite = [folder = std::move(programFolder)](SiteRecord& site) {
      IniFile list(folder / "mud.dat");
      test::RecordingUserInterface ui;
      SiteSelectModel model(list, ui);
      model.open();
      model.select(0);
      return model.confirm(site);
    };
  }
  m_app->runLoginDialog = [this](LoginForm& form) {
    m_loginDialogs.push_back({form.host, form.port, form.userName, form.password});
    if (!m_answer.host.empty()) form.host = m_answer.host;
    if (m_answer.port != 0) form.port = m_answer.port;
    form.userName = m_answer.userName;
    form.password = m_answer.password;
    if (m_answer.tickSave && !form.savePassword) form.toggleSave(true);
    return form.pressLogin();
  };
  // A modal window nobody expects would hang the test inside its exec():
  // note it and close it, so the test fails with its text instead.
  m_modalWatch.setInterval(20);
  QObject::connect(&m_modalWatch, &QTimer::timeout, [this] { watchModals(); });
  m_modalWatch.start();
}

RunningClient::~RunningClient() {
  shutdown();
  m_app.reset();
  // Deleted widgets and the frame's deferred deletions go before the next client comes.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
  m_modalWatch.stop();
}

void RunningClient::watchModals() {
  QWidget* modal = QApplication::activeModalWidget();
  if (modal == nullptr) return;
  if (auto* select = qobject_cast<SiteSelectDialog*>(modal); select && m_choice == SiteChoice::SelectionDialog) {
    m_siteDialogRows = select->siteList()->count();
    select->siteList()->setCurrentRow(0);
    QTest::mouseClick(select->enterButton(), Qt::LeftButton);
    return;
  }
  if (m_expectedModal && m_expectedModal(modal)) return;
  std::string seen = modal->windowTitle().toStdString();
  if (auto* box = qobject_cast<QMessageBox*>(modal)) seen += ": " + box->text().toStdString();
  m_unexpected.push_back(seen);
  if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
  else modal->close();
}

bool RunningClient::startAndLogIn() {
  if (!m_app->start()) return false;
  // Start-up opens the login dialog 200 ms later on the session's timer when
  // the machine has a network address; without one the player presses "登录进入".
  if (!waitUntil([this] { return !m_loginDialogs.empty(); }, 1000)) {
    if (QAction* login = m_app->frame()->action(MenuKey::Login)) login->trigger();
  }
  return waitUntil([this] { return !m_loginDialogs.empty(); });
}

bool RunningClient::startAndConnect(const ScriptedServer& server) {
  return startAndLogIn() && waitUntil([&server] { return server.clientConnected(); }) &&
         waitUntil([this] { return ringHasLine(gbk(u8"与服务器建立连接成功!")); });
}

std::vector<std::string> RunningClient::ringLines() const {
  const LineBuffer& ring = m_app->view()->buffer();
  std::vector<std::string> out;
  const int n = ring.lineCount();
  for (int i = 1; i <= n; ++i) {
    const std::string line(ring.line(ring.head() + i));
    if (!line.empty() || i == n) out.push_back(line);
  }
  return out;
}

std::vector<std::string> RunningClient::plainRingLines() const {
  std::vector<std::string> out;
  // A completed line keeps its line feed in the ring.
  for (const std::string& line : ringLines()) {
    std::string plain = StripAnsi(line);
    while (!plain.empty() && (plain.back() == '\n' || plain.back() == '\r')) plain.pop_back();
    out.push_back(std::move(plain));
  }
  return out;
}

bool RunningClient::ringHasLine(const std::string& plain) const {
  const std::vector<std::string> lines = plainRingLines();
  return std::find(lines.begin(), lines.end(), plain) != lines.end();
}

bool RunningClient::ringContains(const std::string& raw) const {
  for (const std::string& line : ringLines())
    if (line.find(raw) != std::string::npos) return true;
  return false;
}

QWidget* RunningClient::inputTarget() {
  QWidget* frame = m_app->frame();
  frame->activateWindow();
  (void)QTest::qWaitForWindowActive(frame, 2000);
  // The editable box keeps the focus itself and hands the keys to its line edit.
  QComboBox* box = m_app->inputBox();
  box->setFocus();
  auto focused = [box] {
    QWidget* f = QApplication::focusWidget();
    return f != nullptr && (f == box || f == box->lineEdit());
  };
  waitUntil(focused, 2000);
  return focused() ? QApplication::focusWidget() : box;
}

void RunningClient::typeLine(const std::string& keys) {
  QWidget* target = inputTarget();
  QTest::keyClicks(target, QString::fromLatin1(keys.data(), static_cast<int>(keys.size())));
  QTest::keyClick(target, Qt::Key_Return);
}

void RunningClient::shutdown() {
  if (m_app) m_app->shutdown();
}

}  // namespace velko::e2e
