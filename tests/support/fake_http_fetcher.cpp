/*
 * Requests stay in the list in arrival order, and m_answered counts how many from the front have
 * had their callback run.
 */
#include "support/fake_http_fetcher.h"

#include <stdexcept>
#include <utility>

namespace velko::test {

void FakeHttpFetcher::fetch(const std::string& address, const std::filesystem::path& file, Done done) {
  m_requests.push_back(Request{address, file, std::move(done)});
}

void FakeHttpFetcher::answer(FetchResult result) {
  if (pending() == 0) throw std::logic_error("no request waits for an answer");
  // Moved out and counted before the call, so the callback may itself call fetch() and grow the
  // vector.
  Done done = std::move(m_requests[m_answered++].done);
  done(result);
}

}  // namespace velko::test
