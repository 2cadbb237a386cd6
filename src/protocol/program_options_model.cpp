/*
 * Converts between the site's integer switches and the bools of the options page, and writes the
 * lasting ones to the settings file.
 */
#include "protocol/program_options_model.h"

#include "common/settings_store.h"

namespace velko {

ProgramOptions ProgramOptionsModel::current() const {
  const SiteRecord& site = m_site;
  ProgramOptions options;
  options.music = site.musicOption != 0;
  options.sound = site.soundOption != 0;
  options.cache = site.cacheOption != 0;
  options.autoPop = site.autoPop != 0;
  options.clearHistory = site.clearChatHistory != 0;
  return options;
}

// The site is updated before any write, so the switches hold for this run even when the file
// fails. The cache switch has no write below.
bool ProgramOptionsModel::apply(const ProgramOptions& options) {
  SiteRecord& site = m_site;
  site.musicOption = options.music ? 1 : 0;
  site.soundOption = options.sound ? 1 : 0;
  site.cacheOption = options.cache ? 1 : 0;
  site.autoPop = options.autoPop ? 1 : 0;
  site.clearChatHistory = options.clearHistory ? 1 : 0;
  IniFile& file = m_settings.velkoset();
  bool written = file.writeString("velko", "midi", options.music ? "1" : "0");
  // The call stands left of && so that it runs even after an earlier write failed; the other order
  // would skip the remaining settings.
  written = file.writeString("velko", "wav", options.sound ? "1" : "0") && written;
  written = file.writeString("velko", "autopop", options.autoPop ? "1" : "0") && written;
  written = file.writeString("velko", "clearqqhis", options.clearHistory ? "1" : "0") && written;
  return written;
}

}  // namespace velko
