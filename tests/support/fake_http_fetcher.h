#pragma once
// An HttpFetcher that records every request and answers only when the test says so.

#include <vector>

#include "platform/http_fetcher.h"

namespace velko::test {

class FakeHttpFetcher : public HttpFetcher {
 public:
  struct Request {
    std::string address;
    std::filesystem::path file;
    Done done;
  };

  void fetch(const std::string& address, const std::filesystem::path& file, Done done) override;

  // Answers the oldest unanswered request.
  void answer(FetchResult result);
  std::size_t pending() const { return m_requests.size() - m_answered; }
  const std::vector<Request>& requests() const { return m_requests; }

 private:
  std::vector<Request> m_requests;
  std::size_t m_answered = 0;
};

}  // namespace velko::test
