#include "platform/qt/qt_secret_store.h"

#ifndef VELKO_NO_KEYCHAIN
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

#include "platform/qt/session_bus_probe.h"
#endif

namespace velko {

QtSecretStore::QtSecretStore(std::string service, std::chrono::milliseconds timeout)
    : m_service(std::move(service)), m_timeout(timeout) {}

QtSecretStore& QtSecretStore::program() {
  static QtSecretStore store;
  return store;
}

#ifdef VELKO_NO_KEYCHAIN

bool QtSecretStore::hasBackend() { return false; }
bool QtSecretStore::storeSecret(const std::string&, const std::string&) { return false; }
std::optional<std::string> QtSecretStore::loadSecret(const std::string&) { return std::nullopt; }
bool QtSecretStore::removeSecret(const std::string&) { return false; }

#else

bool QtSecretStore::hasBackend() { return true; }

namespace {

// The keyring library's first call connects to the session bus and waits for
// it without a bound; only a bus that answered our own probe is handed to it.
bool keyringReachable(std::chrono::milliseconds bound) {
  return QCoreApplication::instance() && sessionBusAnswers(bound);
}

struct JobOutcome {
  bool finished = false;
  QKeychain::Error error = QKeychain::OtherError;
  QByteArray data;
};

// Starts the job and waits for it at most `timeout`. The job deletes itself
// when it ends, also after the wait gave up on it. User input waits meanwhile,
// so no click lands in a half-done settings change.
JobOutcome runJob(QKeychain::Job* job, const std::string& name, std::chrono::milliseconds timeout,
                  const std::shared_ptr<bool>& stalled) {
  JobOutcome outcome;
  job->setAutoDelete(true);
  // Never the keychain's plain-text file: then the encoded form is better.
  job->setInsecureFallback(false);
  job->setKey(QString::fromStdString(name));
  QEventLoop loop;
  QObject::connect(job, &QKeychain::Job::finished, &loop, [&outcome, &loop](QKeychain::Job* done) {
    outcome.finished = true;
    outcome.error = done->error();
    if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(done)) outcome.data = read->binaryData();
    loop.quit();
  });
  QTimer bound;
  bound.setSingleShot(true);
  QObject::connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
  job->start();
  bound.start(timeout);
  if (!outcome.finished) loop.exec(QEventLoop::ExcludeUserInputEvents);
  if (!outcome.finished) {
    *stalled = true;
    QObject::connect(job, &QKeychain::Job::finished, [stalled] { *stalled = false; });
  }
  return outcome;
}

}  // namespace

bool QtSecretStore::storeSecret(const std::string& name, const std::string& secret) {
  if (*m_stalled || !keyringReachable(m_timeout)) return false;
  auto* job = new QKeychain::WritePasswordJob(QString::fromStdString(m_service));
  // The bytes as they are: a GBK password is no UTF-8 text.
  job->setBinaryData(QByteArray(secret.data(), static_cast<qsizetype>(secret.size())));
  JobOutcome outcome = runJob(job, name, m_timeout, m_stalled);
  return outcome.finished && outcome.error == QKeychain::NoError;
}

std::optional<std::string> QtSecretStore::loadSecret(const std::string& name) {
  if (*m_stalled || !keyringReachable(m_timeout)) return std::nullopt;
  auto* job = new QKeychain::ReadPasswordJob(QString::fromStdString(m_service));
  JobOutcome outcome = runJob(job, name, m_timeout, m_stalled);
  if (!outcome.finished || outcome.error != QKeychain::NoError) return std::nullopt;
  return outcome.data.toStdString();
}

bool QtSecretStore::removeSecret(const std::string& name) {
  if (*m_stalled || !keyringReachable(m_timeout)) return false;
  auto* job = new QKeychain::DeletePasswordJob(QString::fromStdString(m_service));
  JobOutcome outcome = runJob(job, name, m_timeout, m_stalled);
  return outcome.finished && (outcome.error == QKeychain::NoError || outcome.error == QKeychain::EntryNotFound);
}

#endif

}  // namespace velko
