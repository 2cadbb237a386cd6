#include "platform/qt/qt_http_fetcher.h"

#include <QByteArray>
#include <QFile>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <system_error>
#include <utility>

namespace velko {

struct QtHttpFetcher::Transfer {
  std::filesystem::path file;
  Done done;
  std::unique_ptr<QFile> part;  // opened at the first byte of the body
  qint64 written = 0;
};

namespace {

QString nativeName(const std::filesystem::path& path) {
  return QFile::decodeName(QByteArray::fromStdString(path.native()));
}

bool isSuccessStatus(const QNetworkReply* reply) {
  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  if (!status.isValid()) return false;
  const int code = status.toInt();
  return code >= 200 && code < 300;
}

}  // namespace

QtHttpFetcher::QtHttpFetcher() {
  QNetworkProxyFactory::setUseSystemConfiguration(true);
  m_manager.setTransferTimeout(transferTimeoutMs);
}

QtHttpFetcher::~QtHttpFetcher() {
  // Nobody waits for these answers any more; only the temporaries are cleaned up.
  for (auto& [reply, transfer] : m_transfers) {
    QObject::disconnect(reply, nullptr, &m_manager, nullptr);
    reply->abort();
    if (transfer->part) {
      transfer->part->close();
      transfer->part->remove();
    }
  }
  m_transfers.clear();
}

std::filesystem::path QtHttpFetcher::partFile(const std::filesystem::path& file) {
  std::filesystem::path part = file;
  part += ".part";
  return part;
}

void QtHttpFetcher::fetch(const std::string& address, const std::filesystem::path& file, Done done) {
  // Tolerant parsing keeps the address's own bytes (GBK included) on the
  // wire, percent-encoded, as the server's "dlurl" gave them.
  const QUrl url = QUrl::fromEncoded(QByteArray::fromStdString(address), QUrl::TolerantMode);
  if (!url.isValid() || url.scheme() != QLatin1String("http") || url.host().isEmpty()) {
    answerLater(std::move(done), FetchResult::NotHttp);
    return;
  }
  QNetworkRequest request(url);
  QNetworkReply* reply = m_manager.get(request);
  m_transfers.emplace(reply, std::make_unique<Transfer>(Transfer{file, std::move(done), nullptr, 0}));
  QObject::connect(reply, &QNetworkReply::readyRead, &m_manager, [this, reply] { onReadyRead(reply); });
  QObject::connect(reply, &QNetworkReply::finished, &m_manager, [this, reply] { onFinished(reply); });
}

void QtHttpFetcher::onReadyRead(QNetworkReply* reply) {
  auto it = m_transfers.find(reply);
  if (it == m_transfers.end()) return;
  Transfer& t = *it->second;
  // A redirect's or an error status's body is never the file.
  if (!isSuccessStatus(reply)) return;
  if (!t.part) {
    char first = 0;
    if (reply->peek(&first, 1) != 1) return;
    if (first == '<') {  // an error page in place of the picture
      finish(reply, FetchResult::Failed);
      return;
    }
    t.part = std::make_unique<QFile>(nativeName(partFile(t.file)));
    if (!t.part->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      t.part.reset();
      finish(reply, FetchResult::FileNotCreated);
      return;
    }
  }
  const QByteArray chunk = reply->readAll();
  t.written += chunk.size();
  if (t.written > maxBodyBytes || t.part->write(chunk) != chunk.size()) finish(reply, FetchResult::Failed);
}

void QtHttpFetcher::onFinished(QNetworkReply* reply) {
  auto it = m_transfers.find(reply);
  if (it == m_transfers.end()) return;
  if (reply->error() != QNetworkReply::NoError || !isSuccessStatus(reply)) {
    finish(reply, FetchResult::Failed);
    return;
  }
  onReadyRead(reply);  // whatever arrived with the end
  it = m_transfers.find(reply);
  if (it == m_transfers.end()) return;
  Transfer& t = *it->second;
  if (!t.part) {  // an empty body is no picture
    finish(reply, FetchResult::Failed);
    return;
  }
  if (!t.part->flush()) {
    finish(reply, FetchResult::Failed);
    return;
  }
  t.part->close();
  std::error_code ec;
  std::filesystem::rename(partFile(t.file), t.file, ec);  // replaces an older file in one step
  finish(reply, ec ? FetchResult::FileNotCreated : FetchResult::Written);
}

void QtHttpFetcher::finish(QNetworkReply* reply, FetchResult result) {
  auto it = m_transfers.find(reply);
  if (it == m_transfers.end()) return;
  std::unique_ptr<Transfer> transfer = std::move(it->second);
  m_transfers.erase(it);
  QObject::disconnect(reply, nullptr, &m_manager, nullptr);
  if (reply->isRunning()) reply->abort();
  reply->deleteLater();
  if (transfer->part) {
    transfer->part->close();
    if (result != FetchResult::Written) transfer->part->remove();
  }
  transfer->done(result);
}

void QtHttpFetcher::answerLater(Done done, FetchResult result) {
  QTimer::singleShot(0, &m_manager, [done = std::move(done), result] { done(result); });
}

}  // namespace velko
