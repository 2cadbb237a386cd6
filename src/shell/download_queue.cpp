#include "shell/download_queue.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/scheduler.h"

namespace velko {

DownloadQueue::DownloadQueue(Scheduler& scheduler, HttpFetcher& fetcher)
    : m_scheduler(scheduler), m_fetcher(fetcher) {}

DownloadQueue::~DownloadQueue() { m_scheduler.stopTimer(downloadTimer); }

QueueOutcome DownloadQueue::QueueDownload(std::string_view address, const std::filesystem::path& file) {
  return append(address, file, false);
}

QueueOutcome DownloadQueue::QueueDownloadOnce(std::string_view address, const std::filesystem::path& file) {
  return append(address, file, true);
}

QueueOutcome DownloadQueue::append(std::string_view address, const std::filesystem::path& file, bool once) {
  if (address.empty() || file.empty()) return QueueOutcome::Ignored;
  // A cut address or path would fetch or write something else than was asked.
  if (address.size() > maxAddressBytes || file.native().size() > maxFileBytes) return QueueOutcome::TooLong;
  bool start = false;
  {
    std::lock_guard lock(m_mutex);
    if (once && std::any_of(m_entries.begin(), m_entries.end(),
                            [&](const Entry& e) { return e.record.file == file; }))
      return QueueOutcome::AlreadyQueued;
    m_entries.push_back(Entry{++m_lastId, DownloadRecord{std::string(address), file, 0}});
    start = !m_running;
    m_running = true;
  }
  if (start) {
    run();
  } else {
    armTimer();
  }
  return QueueOutcome::Queued;
}

int DownloadQueue::StartDownloads() {
  {
    std::lock_guard lock(m_mutex);
    if (m_entries.empty()) return -1;
    if (m_running) return 0;
    m_running = true;
  }
  run();
  return 1;
}

bool DownloadQueue::running() const {
  std::lock_guard lock(m_mutex);
  return m_running;
}

std::vector<DownloadRecord> DownloadQueue::records() const {
  std::lock_guard lock(m_mutex);
  std::vector<DownloadRecord> out;
  out.reserve(m_entries.size());
  for (const Entry& e : m_entries) out.push_back(e.record);
  return out;
}

// One run: the head record, unless it has had its tries (then it goes, and
// the next one is the head). The caller has set the running mark.
void DownloadQueue::run() {
  std::optional<Entry> job;
  {
    std::lock_guard lock(m_mutex);
    while (!m_entries.empty()) {
      Entry& head = m_entries.front();
      if (++head.record.attempts > maxTries) {
        m_entries.pop_front();
        continue;
      }
      job = head;
      break;
    }
    if (!job) {
      m_running = false;
      return;
    }
  }
  std::weak_ptr<char> alive = m_alive;
  m_fetcher.fetch(job->record.address, job->record.file,
                  [this, alive, id = job->id, file = job->record.file](FetchResult result) {
                    if (alive.expired()) return;
                    finishRun(id, file, result);
                  });
}

void DownloadQueue::finishRun(std::uint64_t id, const std::filesystem::path& file, FetchResult result) {
  const bool done = result == FetchResult::Written || result == FetchResult::NotHttp;
  bool pending = false;
  {
    std::lock_guard lock(m_mutex);
    if (done) std::erase_if(m_entries, [id](const Entry& e) { return e.id == id; });
    pending = !m_entries.empty();
    // After a record that is finished, the next one goes at once: a room of
    // ten players shows its ten pictures now, not one every ten seconds.
    m_running = done && pending;
  }
  if (result == FetchResult::Written) onFileReady.notify(file);
  if (done && pending) {
    run();
    return;
  }
  // A failed record waits for the timer (the server may be back later), and
  // whatever is queued behind it is taken on the same expiries, so nothing
  // waits for a later QueueDownload to be noticed.
  if (pending) armTimer();
}

// Armed, not restarted: records queued one after another must not keep
// pushing the next expiry away.
void DownloadQueue::armTimer() {
  if (m_scheduler.isTimerActive(downloadTimer)) return;
  m_scheduler.startTimer(downloadTimer, downloadIntervalMs, true, [this] { onTimer(); });
}

void DownloadQueue::onTimer() {
  if (StartDownloads() == -1) m_scheduler.stopTimer(downloadTimer);
}

}  // namespace velko
