/*
 * Edits the site list as a copy in memory: open() fills m_sites, adding, modifying and deleting
 * change that copy and set m_changed, and save() writes it back. Adding and modifying take two
 * calls, where the first hands out a dialog model and the second stores the confirmed entry. A
 * modified entry goes to the row selected at that moment, so the selection must stay put between
 * the two calls.
 */
#include "sites/site_editor_model.h"

#include "common/ini_file.h"
#include "common/text_codec.h"
#include "platform/user_interface.h"
#include "sites/server_info.h"
#include "sites/site_encoding.h"

namespace velko {

namespace {

const std::string& yesNo(bool on) { return on ? gbk(u8"是") : gbk(u8"否"); }

}  // namespace

const SiteEditorModel::Column (&SiteEditorModel::columns())[SiteEditorModel::columnCount] {
  static const Column table[columnCount] = {
      {u8"游戏名", 60},       {u8"Velko支持", 60},    {u8"服务器地址", 100}, {u8"游戏标题", 100},
      {u8"输入 ID 提示", 100}, {u8"输入密码提示", 100}, {u8"保存密码", 60},   {u8"自动登录", 60},
      {u8"编码", 60},         {u8"加密连接(TLS)", 90},
  };
  return table;
}

SiteEditorModel::SiteEditorModel(IniFile& siteList, UserInterface& ui) : m_file(siteList), m_ui(ui) {}

void SiteEditorModel::open() {
  m_sites = SiteList(m_file).read(SiteListView::Editor);
  m_selected = -1;
  m_changed = false;
}

std::string SiteEditorModel::title() const {
  return gbk(u8"站点编辑器 共有 ") + std::to_string(m_sites.size()) + gbk(u8" 个站 ") +
         (m_changed ? gbk(u8"未保存") : std::string(" "));
}

std::vector<std::string> SiteEditorModel::cells(int row) const {
  const SiteEntry& e = site(row);
  // The order must match the table in columns(). A row outside the list throws from at() in
  // site().
  return {e.name, e.support, e.address, e.title, e.idPrompt, e.passwordPrompt, yesNo(e.savePassword), yesNo(e.autoStart),
          EncodingName(e.encoding), yesNo(e.tls)};
}

// A row outside the list becomes -1, so a selection that is not negative can index m_sites
// directly.
void SiteEditorModel::select(int row) { m_selected = row >= 0 && row < rowCount() ? row : -1; }

AddSiteModel SiteEditorModel::beginAdd() const {
  std::vector<std::string> names;
  for (const SiteEntry& e : m_sites) names.push_back(e.name);
  SiteEntry fresh;
  return AddSiteModel(m_ui, AddSiteModel::Mode::Add, std::move(names), fresh);
}

void SiteEditorModel::finishAdd(const SiteEntry& entry) {
  // The position becomes the entry's number on saving: the sixth site is written as "mud5".
  m_sites.push_back(entry);
  m_changed = true;
}

std::optional<AddSiteModel> SiteEditorModel::beginModify() const {
  if (m_selected < 0) {
    m_ui.messageBox(gbk(u8"请先选择要修改的站点!"), title(), MessageButtons::Ok, MessageIcon::Information);
    return std::nullopt;
  }
  std::vector<std::string> names;
  for (int i = 0; i < rowCount(); ++i)
    if (i != m_selected) names.push_back(site(i).name);
  AddSiteModel model(m_ui, AddSiteModel::Mode::Modify, std::move(names), site(m_selected));
  model.setServerInfo(LoadServerInfo(m_file, site(m_selected).name));
  return model;
}

void SiteEditorModel::finishModify(const SiteEntry& entry) {
  if (m_selected < 0) return;
  m_sites[static_cast<std::size_t>(m_selected)] = entry;
  m_changed = true;
}

bool SiteEditorModel::deleteSelected() {
  if (m_selected < 0) {
    m_ui.messageBox(gbk(u8"请先选择要删除的站点!"), title(), MessageButtons::Ok, MessageIcon::Information);
    return false;
  }
  if (!m_ui.question(gbk(u8"真的要删除这个站点?"), gbk(u8"警告"))) return false;
  m_sites.erase(m_sites.begin() + m_selected);
  // The rows behind the erased one move up: after row 2 goes, the old row 3 is row 2, and a kept
  // index would mean another site.
  m_selected = -1;
  m_changed = true;
  return true;
}

bool SiteEditorModel::save() {
  if (!m_changed) return true;
  // A failed write leaves m_changed set, so the title still says "未保存" and a later save() tries
  // again.
  if (!SiteList(m_file).SaveSiteList(m_sites)) {
    m_ui.messageBox(gbk(u8"站点列表 mud.dat 写不进去，修改没有保存!"), title(), MessageButtons::Ok, MessageIcon::Error);
    return false;
  }
  m_changed = false;
  return true;
}

void SiteEditorModel::close() {
  if (m_changed && m_ui.question(gbk(u8"站点已经被修改过,是否要保存?"), gbk(u8"提示"))) save();
}

}  // namespace velko
