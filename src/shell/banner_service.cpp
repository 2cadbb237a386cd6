/*
 * Decides when the banner settings and picture are downloaded, using marks kept in the settings
 * file itself. RefreshBannerSettings replaces a file not dated today; UpdateBanner then dates it
 * and queues the picture if needed; BannerPicture picks the file to show and can request the
 * picture again.
 */
#include "shell/banner_service.h"

#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "common/ini_file.h"
#include "platform/calendar.h"

namespace velko {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSection = "down";

// With the error code, a failed check counts as "not there" instead of throwing.
bool fileThere(const fs::path& p) {
  std::error_code ec;
  return fs::exists(p, ec);
}

}  // namespace

BannerService::BannerService(const fs::path& programFolder, const WebAddresses& addresses, DownloadQueue& queue,
                             const Calendar& calendar)
    : m_folder(programFolder), m_addresses(addresses), m_queue(queue), m_calendar(calendar) {}

fs::path BannerService::settingsFile() const { return m_folder / "img" / "ad.ini"; }
fs::path BannerService::pictureFile() const { return m_folder / "img" / "banner.gif"; }

std::string BannerService::todayText() const {
  LocalDate d = m_calendar.today();
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02d", d.year, d.month, d.day);
  return text;
}

void BannerService::RefreshBannerSettings() {
  const fs::path file = settingsFile();
  if (fileThere(file)) {
    // The default has nine digits and today's text eight, so a file without a date never matches
    // and is replaced.
    std::string date = IniFile(file).getString(kSection, "date", "111111111");
    // "Contains", not "equals": a file dated with an empty text is left alone.
    if (todayText().find(date) != std::string::npos) return;
    std::error_code ec;
    fs::remove(file, ec);
  }
  m_queue.QueueDownloadOnce(m_addresses.bannerSettings, file);
}

std::string BannerService::UpdateBanner(const fs::path& file) {
  IniFile settings(file);
  const std::string redown = settings.getString(kSection, "redown", "1");
  const std::string gif = settings.getString(kSection, "gif", m_addresses.banner);
  // atoi's reading: leading digits, anything else counts as 0.
  if (std::atoi(redown.c_str()) != 0 || !fileThere(pictureFile())) {
    // "redown" is cleared on queueing, not on arrival. If the picture is still missing later,
    // BannerPicture sets it again.
    m_queue.QueueDownloadOnce(gif, pictureFile());
    settings.writeString(kSection, "redown", "0");
  }
  std::string url = settings.getString(kSection, "url", m_addresses.home);
  settings.writeString(kSection, "date", todayText());
  return url;
}

fs::path BannerService::BannerPicture(const fs::path& file) {
  if (fileThere(pictureFile())) return pictureFile();
  IniFile(file).writeString(kSection, "redown", "1");
  return m_folder / "img" / "banner1.gif";
}

}  // namespace velko
