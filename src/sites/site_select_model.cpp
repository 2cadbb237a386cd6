/*
 * Backs the choice of a site: open() reads the list, select() marks a row and confirm() moves that
 * row into the SiteRecord. m_ticked runs parallel to m_sites, one flag a row, and changed ticks
 * stay in memory until the next open().
 */
#include "sites/site_select_model.h"

#include "common/ini_file.h"
#include "common/text_codec.h"
#include "platform/user_interface.h"
#include "sites/server_info.h"
#include "sites/site_record.h"

namespace velko {

SiteSelectModel::SiteSelectModel(IniFile& siteList, UserInterface& ui) : m_file(siteList), m_ui(ui) {}

const std::string& SiteSelectModel::title() { return gbk(u8"请选择游戏....(打√的是支持Velko协议的站点)"); }

void SiteSelectModel::open() {
  m_sites = SiteList(m_file).read(SiteListView::Selection);
  m_ticked.clear();
  // A missing "support" key reads as "0" in this view, which leaves the row unticked.
  for (const SiteEntry& e : m_sites) m_ticked.push_back(e.supported());
  m_selected = -1;
}

void SiteSelectModel::setSupported(int row, bool on) {
  if (row >= 0 && row < rowCount()) m_ticked[static_cast<std::size_t>(row)] = on;
}

void SiteSelectModel::select(int row) { m_selected = row >= 0 && row < rowCount() ? row : -1; }

std::string SiteSelectModel::description(int row) const {
  if (row < 0 || row >= rowCount()) return {};
  const SiteEntry& e = m_sites[static_cast<std::size_t>(row)];
  std::string text = e.name + "\r\n" + e.intro;
  if (const std::string info = LoadServerInfo(m_file, e.name); !info.empty()) {
    text += "\r\n\r\n" + ServerInfoHeading() + "\r\n" + info;
  }
  return text;
}

bool SiteSelectModel::confirm(SiteRecord& site) {
  if (m_selected < 0) {
    m_ui.messageBox(gbk(u8"请在先列表中选择一个游戏."), title(), MessageButtons::Ok, MessageIcon::Information);
    return false;
  }
  const SiteEntry& e = m_sites[static_cast<std::size_t>(m_selected)];
  // A hand-edited list can hold what the record cannot: a cut name would
  // read another site's section, a cut title name other files.
  if (std::string tooLong = SiteFieldTooLong(e); !tooLong.empty()) {
    m_ui.messageBox(tooLong + "\r\n" + gbk(u8"请用站点编辑器修改这个站点."), title(), MessageButtons::Ok,
                    MessageIcon::Warning);
    return false;
  }
  // The record is touched only after both checks, so a refusal leaves it as it was.
  site.name = e.name;
  site.address = e.address;
  // Prompts, frame bytes and switches are read from the file again, not taken from e. Name and
  // address are not among them, hence the two lines above.
  LoadSiteDetails(m_file, e.name, site);
  // The tick decides here, not the stored support text, so the player's change counts.
  site.protocolSupport = supported(m_selected) ? 1 : 0;
  return true;
}

}  // namespace velko
