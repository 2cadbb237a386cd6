/*
 * Turns an icon number into a web address and a local file that end in the same name, and queues
 * the pair. A replaced download address stays in the shared site record for later icons.
 */
#include "shell/icon_downloads.h"

#include <cstdio>
#include <string>

#include "common/settings_store.h"
#include "shell/program_settings.h"

namespace velko {

namespace {

std::string iconName(int n) {
  char name[16];
  std::snprintf(name, sizeof name, "_%05d.gif", n);
  return name;
}

}  // namespace

IconDownloads::IconDownloads(SiteRecord& site, const SettingsStore& settings, DownloadQueue& queue)
    : m_site(site), m_settings(settings), m_queue(queue) {}

std::filesystem::path IconDownloads::iconFile(const std::filesystem::path& programFolder, int n) {
  return programFolder / "Icon" / iconName(n);
}

QueueOutcome IconDownloads::DownloadIcon(int n) {
  if (n < 0 || n > maxIconNumber) return QueueOutcome::Ignored;
  if (m_site.downloadAddress.size() < kShortestDownloadAddress) m_site.downloadAddress = FallbackDownloadAddress(m_settings);
  // The parts are joined as they are, so the download address must bring its own final slash.
  const std::string address = "http://" + m_site.downloadAddress.str() + iconName(n);
  return m_queue.QueueDownloadOnce(address, iconFile(m_settings.programFolder(), n));
}

}  // namespace velko
