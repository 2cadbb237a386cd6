#pragma once
// Player icons: icon n is fetched from "http://<download address>_NNNNN.gif"
// into "Icon/_NNNNN.gif" below the program folder, the file the terminal view
// draws for an icon line. The file name comes only from the number.

#include <filesystem>

#include "shell/download_queue.h"
#include "sites/site_record.h"

namespace velko {

class SettingsStore;

class IconDownloads {
 public:
  static constexpr int maxIconNumber = 99999;

  IconDownloads(SiteRecord& site, const SettingsStore& settings, DownloadQueue& queue);

  // Queues icon n unless it is queued already. A site download address
  // shorter than 7 bytes is first replaced in the site by the fallback
  // address setting. A number outside 0-99999 is ignored.
  QueueOutcome DownloadIcon(int n);

  static std::filesystem::path iconFile(const std::filesystem::path& programFolder, int n);

 private:
  SiteRecord& m_site;
  const SettingsStore& m_settings;
  DownloadQueue& m_queue;
};

}  // namespace velko
