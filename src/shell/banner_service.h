#pragma once
// The advertisement banner of the chat windows. Two files below the program
// folder: the banner settings "img/ad.ini" (section "down": "redown", "gif",
// "url", "date") and the picture "img/banner.gif". The settings file is
// fetched again once a day (its "date" against today's); the picture is
// fetched when the settings ask for it ("redown" not 0) or when it is
// missing. Both go through the download queue.

#include <filesystem>
#include <string>

#include "shell/download_queue.h"
#include "shell/web_addresses.h"

namespace velko {

class Calendar;

class BannerService {
 public:
  BannerService(const std::filesystem::path& programFolder, const WebAddresses& addresses, DownloadQueue& queue,
                const Calendar& calendar);

  // Once at start-up: a missing settings file, or one whose "date" is not
  // contained in today's "YYYYMMDD", is deleted and queued for download
  // from the banner-settings address into the same place.
  void RefreshBannerSettings();

  // For a chat window as it opens, with the banner settings file: queues the
  // picture when "redown" is not 0 or the picture is missing (then "redown"
  // becomes "0"), dates the file today and returns the click-through address
  // ("url", else the program's home page).
  std::string UpdateBanner(const std::filesystem::path& settingsFile);

  // The picture a chat window shows: img/banner.gif, or the fallback
  // img/banner1.gif while that is missing, in which case the settings file
  // is told to fetch the picture again ("redown" = "1").
  std::filesystem::path BannerPicture(const std::filesystem::path& settingsFile);

  std::filesystem::path settingsFile() const;
  std::filesystem::path pictureFile() const;
  // Today as "%04d%02d%02d".
  std::string todayText() const;

 private:
  std::filesystem::path m_folder;
  WebAddresses m_addresses;
  DownloadQueue& m_queue;
  const Calendar& m_calendar;
};

}  // namespace velko
