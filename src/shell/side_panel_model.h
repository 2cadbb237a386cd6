#pragma once
// The side panel beside the direction pad: the public window ("系统信息",
// the server's public texts) on the left, the related window ("与我有关",
// every received line that mentions the player) on the right. Both share one
// current colour; at least one of them is always shown, and which ones are
// shown is kept in the registry values "WinPText" and "WinMText".

#include <optional>
#include <string>
#include <string_view>

#include "terminal/side_text_translator.h"
#include "terminal/side_window.h"

namespace velko {

class SettingsStore;

enum class SideWindowId { None = 0, Public = 1, Related = 2 };

class SidePanelModel {
 public:
  static constexpr int kPublicLines = 500;
  static constexpr int kRelatedLines = 1000;

  explicit SidePanelModel(SettingsStore& settings);

  // The panel's start: both windows empty, the flags from the registry; when
  // not both are shown, only one is: the related window when only its flag
  // is set, else the public window (and "WinPText" becomes "1").
  void start();

  void addPublicText(std::string_view text);
  void addRelatedText(std::string_view text);

  SideWindow& window(SideWindowId id) { return id == SideWindowId::Related ? m_related : m_public; }
  const SideWindow& window(SideWindowId id) const { return id == SideWindowId::Related ? m_related : m_public; }
  bool shown(SideWindowId id) const { return id == SideWindowId::Related ? m_relatedShown : m_publicShown; }
  bool publicShown() const { return m_publicShown; }
  bool relatedShown() const { return m_relatedShown; }
  // Some text was added to either window since the panel was made.
  bool hasText() const { return m_hasText; }
  const SideTextTranslator& colourState() const { return m_translator; }

  // Hides the window. Refused when it is the only one shown: the refusal is
  // added to it instead. True when it was hidden.
  bool hide(SideWindowId id);
  // Shows a hidden window; true when it was hidden.
  bool show(SideWindowId id);

  // Whether the context menu's commands may run.
  bool canSave() const { return m_hasText; }
  bool canClear() const { return m_hasText; }
  bool canShow(SideWindowId id) const { return !shown(id); }

 private:
  void addText(SideWindowId id, std::string_view text);
  void setShown(SideWindowId id, bool on);

  SettingsStore& m_settings;
  SideTextTranslator m_translator;
  SideWindow m_public{kPublicLines};
  SideWindow m_related{kRelatedLines};
  bool m_publicShown = false;
  bool m_relatedShown = false;
  bool m_hasText = false;
};

// What a selection in the public window puts into the command input: a
// selection of 1 ... 32 characters without its CR and LF, in lower case
// (ASCII only; second bytes of Chinese characters stay as they are).
std::optional<std::string> SelectionForInput(std::string_view selected);

}  // namespace velko
