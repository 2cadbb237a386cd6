#pragma once
// The background downloads: an ordered queue of {address, local file,
// attempts}, fetched one record per run through the HttpFetcher. At most one
// run is in flight (the running mark); a run that finished its record starts
// the next at once, and after a failure the frame's download timer 54 starts
// another run every 10 seconds and stops itself once the queue is empty. A record is tried at most twice: its third run removes
// it untried.
//
// The records are guarded by one lock. Queueing, the timer, the fetcher's
// answers and onFileReady all happen on the user-interface thread.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "common/signal.h"
#include "platform/http_fetcher.h"

namespace velko {

class Scheduler;

enum class QueueOutcome {
  Queued,
  Ignored,        // an empty address or file
  TooLong,        // the address or the file does not fit its field: refused whole, never cut
  AlreadyQueued,  // QueueDownloadOnce: a record for that file waits already
};

struct DownloadRecord {
  std::string address;
  std::filesystem::path file;
  std::uint32_t attempts = 0;
};

class DownloadQueue {
 public:
  static constexpr int downloadTimer = 54;
  static constexpr int downloadIntervalMs = 10000;
  static constexpr std::size_t maxAddressBytes = 79;
  static constexpr std::size_t maxFileBytes = 119;
  static constexpr std::uint32_t maxTries = 2;

  DownloadQueue(Scheduler& scheduler, HttpFetcher& fetcher);
  ~DownloadQueue();
  DownloadQueue(const DownloadQueue&) = delete;
  DownloadQueue& operator=(const DownloadQueue&) = delete;

  // Appends a record with no attempts; starts a run at once when none is in
  // flight, else arms the download timer.
  QueueOutcome QueueDownload(std::string_view address, const std::filesystem::path& file);
  // The same, unless a record for the same file is queued already.
  QueueOutcome QueueDownloadOnce(std::string_view address, const std::filesystem::path& file);
  // -1 when the queue is empty, 0 when a run is in flight, 1 after starting one.
  int StartDownloads();

  bool running() const;
  std::vector<DownloadRecord> records() const;

  // A file was written completely (the terminal repaints its icon lines).
  Signal<const std::filesystem::path&> onFileReady;

 private:
  struct Entry {
    std::uint64_t id;
    DownloadRecord record;
  };

  QueueOutcome append(std::string_view address, const std::filesystem::path& file, bool once);
  void run();
  void finishRun(std::uint64_t id, const std::filesystem::path& file, FetchResult result);
  void armTimer();
  void onTimer();

  Scheduler& m_scheduler;
  HttpFetcher& m_fetcher;
  mutable std::mutex m_mutex;
  std::deque<Entry> m_entries;
  std::uint64_t m_lastId = 0;
  bool m_running = false;
  // The fetcher's answer to a queue that is gone finds this expired.
  std::shared_ptr<char> m_alive = std::make_shared<char>();
};

}  // namespace velko
