#pragma once
// The game-selection dialog of start-up as a model: the check list of
// sites, the description of the selected one and "进入游戏".

#include <string>
#include <vector>

#include "sites/site_list.h"

namespace velko {

class IniFile;
class UserInterface;
struct SiteRecord;

class SiteSelectModel {
 public:
  SiteSelectModel(IniFile& siteList, UserInterface& ui);

  static const std::string& title();  // "请选择游戏....(打√的是支持Velko协议的站点)"

  // Reads "mud.dat" again (on opening).
  void open();
  int rowCount() const { return static_cast<int>(m_sites.size()); }
  const std::string& name(int row) const { return m_sites.at(static_cast<std::size_t>(row)).name; }
  // The tick of a row: the site speaks our protocol. The player may change it.
  bool supported(int row) const { return m_ticked.at(static_cast<std::size_t>(row)); }
  void setSupported(int row, bool on);

  void select(int row);
  int selected() const { return m_selected; }
  // The name, a line break (CR LF) and the site's description.
  std::string description(int row) const;

  // "进入游戏" or a double-click: fills the site and returns true; without a
  // selected row, or with a value that does not fit the record, it says so
  // and returns false (the dialog stays).
  bool confirm(SiteRecord& site);

 private:
  IniFile& m_file;
  UserInterface& m_ui;
  std::vector<SiteEntry> m_sites;
  std::vector<bool> m_ticked;
  int m_selected = -1;
};

}  // namespace velko
