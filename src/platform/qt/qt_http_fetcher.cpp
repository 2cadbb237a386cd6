#include "platform/qt/qt_http_fetcher.h"

#include <QByteArray>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <utility>

#include "common/atomic_file_writer.h"

namespace velko {

struct QtHttpFetcher::Transfer {
  std::filesystem::path file;
  Done done;
  std::unique_ptr<AtomicFileWriter> part;  // opened at the first byte of the body
  qint64 written = 0;
};

namespace {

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
  // Nobody waits for these answers any more; the temporaries go with their writers.
  for (auto& [reply, transfer] : m_transfers) {
    QObject::disconnect(reply, nullptr, &m_manager, nullptr);
    reply->abort();
  }
  m_transfers.clear();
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
    // The body goes to a temporary renamed over the file at its end, so a cut
    // download never takes the place of a good picture.
    t.part = std::make_unique<AtomicFileWriter>(t.file);
    if (!t.part->open()) {
      t.part.reset();
      finish(reply, FetchResult::FileNotCreated);
      return;
    }
  }
  const QByteArray chunk = reply->readAll();
  t.written += chunk.size();
  const std::string_view bytes(chunk.constData(), static_cast<std::size_t>(chunk.size()));
  if (t.written > maxBodyBytes || !t.part->write(bytes)) finish(reply, FetchResult::Failed);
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
  finish(reply, t.part->commit() ? FetchResult::Written : FetchResult::FileNotCreated);
}

void QtHttpFetcher::finish(QNetworkReply* reply, FetchResult result) {
  auto it = m_transfers.find(reply);
  if (it == m_transfers.end()) return;
  std::unique_ptr<Transfer> transfer = std::move(it->second);
  m_transfers.erase(it);
  QObject::disconnect(reply, nullptr, &m_manager, nullptr);
  if (reply->isRunning()) reply->abort();
  reply->deleteLater();
  transfer->part.reset();  // an uncommitted temporary is removed
  transfer->done(result);
}

void QtHttpFetcher::answerLater(Done done, FetchResult result) {
  QTimer::singleShot(0, &m_manager, [done = std::move(done), result] { done(result); });
}

}  // namespace velko
