#pragma once
// Fetching one file over HTTP into a local file, for the background downloads
// (player icons, the banner). The adapter runs the transfer without blocking
// and reports once, on the user-interface thread, after fetch() has returned.

#include <filesystem>
#include <functional>
#include <string>

namespace velko {

enum class FetchResult : int {
  Written = 1,        // the whole body is in the file
  FileNotCreated = 0, // the body arrived but the local file could not be created; worth another try
  NotHttp = -1,       // the address is not an http:// address; never worth another try
  Failed = -2,        // network error, HTTP error status, an error page ("<" first) or an empty
                      // or cut body; no file is written; worth another try
};

class HttpFetcher {
 public:
  using Done = std::function<void(FetchResult result)>;
  virtual ~HttpFetcher() = default;

  // GETs the address (GBK bytes, "http://host[:port]/path") into the file.
  // The file is written under a temporary name and renamed into place only
  // when the whole body arrived, so it is never seen half written; on any
  // result but Written the file is left as it was and no temporary is left.
  // done is called exactly once, unless the fetcher is destroyed first.
  virtual void fetch(const std::string& address, const std::filesystem::path& file, Done done) = 0;
};

}  // namespace velko
