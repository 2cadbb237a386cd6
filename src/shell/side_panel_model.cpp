/*
 * Tracks which of the two text windows are shown, mirrors that in the registry and feeds both
 * windows through one translator. start loads the flags and settles the case where neither is set;
 * after that setShown changes a flag and its registry value together, and hide keeps the last
 * window open.
 */
#include "shell/side_panel_model.h"

#include <cstdlib>

#include "common/gbk.h"
#include "common/settings_store.h"
#include "common/text_codec.h"

namespace velko {

namespace {

const char* registryName(SideWindowId id) { return id == SideWindowId::Related ? "WinMText" : "WinPText"; }

// A registry value read as a decimal number; missing or not a number: 0.
bool readFlag(const SettingsStore& settings, SideWindowId id) {
  return std::strtol(settings.ReadRegValue(registryName(id)).c_str(), nullptr, 10) != 0;
}

SideWindowId other(SideWindowId id) { return id == SideWindowId::Related ? SideWindowId::Public : SideWindowId::Related; }

}  // namespace

SidePanelModel::SidePanelModel(SettingsStore& settings) : m_settings(settings) {}

void SidePanelModel::start() {
  m_public.clear();
  m_related.clear();
  m_publicShown = readFlag(m_settings, SideWindowId::Public);
  m_relatedShown = readFlag(m_settings, SideWindowId::Related);
  if (m_publicShown && m_relatedShown) return;
  // Reached with the related flag off, whatever the public one holds. With both values missing,
  // each flag reads as 0, so the public window is shown and "1" is stored for the next start.
  if (!m_relatedShown) {
    m_publicShown = true;
    m_settings.WriteRegValue(registryName(SideWindowId::Public), "1");
  } else {
    m_publicShown = false;
  }
}

void SidePanelModel::addText(SideWindowId id, std::string_view text) {
  window(id).addText(text, m_translator);
  // The refusal text from hide passes through here as well, so it also enables the save and clear
  // commands.
  m_hasText = true;
}

void SidePanelModel::addPublicText(std::string_view text) { addText(SideWindowId::Public, text); }

void SidePanelModel::addRelatedText(std::string_view text) { addText(SideWindowId::Related, text); }

void SidePanelModel::setShown(SideWindowId id, bool on) {
  (id == SideWindowId::Related ? m_relatedShown : m_publicShown) = on;
  m_settings.WriteRegValue(registryName(id), on ? "1" : "0");
}

bool SidePanelModel::hide(SideWindowId id) {
  // None has to be turned away first, because shown, window and registryName all treat it as the
  // public window.
  if (id == SideWindowId::None || !shown(id)) return false;
  if (!shown(other(id))) {
    addText(id, gbk(u8"不允许把两个窗口都关闭了!"));
    return false;
  }
  setShown(id, false);
  return true;
}

bool SidePanelModel::show(SideWindowId id) {
  if (id == SideWindowId::None || shown(id)) return false;
  setShown(id, true);
  return true;
}

std::optional<std::string> SelectionForInput(std::string_view selected) {
  // The length is measured on the raw selection, before line breaks are dropped. A selection of
  // nothing but CR and LF therefore passes and gives an empty string, not nullopt.
  if (selected.empty() || gbktext::charCount(selected) > 32) return std::nullopt;
  std::string text;
  text.reserve(selected.size());
  // CR and LF are below every second byte of a character.
  for (char c : selected) {
    if (c != '\r' && c != '\n') text += c;
  }
  return gbktext::toLowerAscii(text);
}

}  // namespace velko
