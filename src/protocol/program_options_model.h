#pragma once
// The five switches of the page "程序设置". Four of them are kept between
// runs in section "velko" of "velkoset.ini" as "1" or "0"; the picture cache
// lasts for the run only.

#include "sites/site_record.h"

namespace velko {

class SettingsStore;

struct ProgramOptions {
  bool music = true;         // "背景音乐", "midi"
  bool sound = true;         // "音效", "wav"
  bool cache = false;        // "启动CACHE"
  bool autoPop = false;      // "自动弹出QQ消息", "autopop"
  bool clearHistory = true;  // "下线清空QQ历史", "clearqqhis"
};

class ProgramOptionsModel {
 public:
  ProgramOptionsModel(SiteRecord& site, SettingsStore& settings) : m_site(site), m_settings(settings) {}

  // The switches as the site holds them.
  ProgramOptions current() const;
  // "应用": the five into the site, the four into the settings file; false
  // when the file cannot be written (the site has them all the same).
  bool apply(const ProgramOptions& options);

 private:
  SiteRecord& m_site;
  SettingsStore& m_settings;
};

}  // namespace velko
