#pragma once
// The HTTP fetcher on Qt Network, through the system's proxy configuration.

#include <QNetworkAccessManager>
#include <map>
#include <memory>

#include "platform/http_fetcher.h"

class QNetworkReply;

namespace velko {

class QtHttpFetcher : public HttpFetcher {
 public:
  // A transfer that moves no byte for this long fails.
  static constexpr int transferTimeoutMs = 30000;
  // A body larger than this is no icon or banner: the transfer fails.
  static constexpr qint64 maxBodyBytes = 8 * 1024 * 1024;

  QtHttpFetcher();
  ~QtHttpFetcher() override;
  QtHttpFetcher(const QtHttpFetcher&) = delete;
  QtHttpFetcher& operator=(const QtHttpFetcher&) = delete;

  void fetch(const std::string& address, const std::filesystem::path& file, Done done) override;

 private:
  struct Transfer;

  void onReadyRead(QNetworkReply* reply);
  void onFinished(QNetworkReply* reply);
  void finish(QNetworkReply* reply, FetchResult result);
  void answerLater(Done done, FetchResult result);

  QNetworkAccessManager m_manager;
  std::map<QNetworkReply*, std::unique_ptr<Transfer>> m_transfers;
};

}  // namespace velko
