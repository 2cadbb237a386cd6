#pragma once
// The site editor ("启动站点编辑器") as a model. It works on "mud.dat" alone
// and never touches the current SiteRecord.

#include <optional>
#include <string>
#include <vector>

#include "sites/add_site_model.h"
#include "sites/site_list.h"

namespace velko {

class IniFile;
class UserInterface;

class SiteEditorModel {
 public:
  struct Column {
    const char8_t* heading;
    int width;  // pixels
  };
  static constexpr int columnCount = 10;
  static const Column (&columns())[columnCount];

  SiteEditorModel(IniFile& siteList, UserInterface& ui);

  // Reads "mud.dat" again (on opening); nothing changed yet.
  void open();
  // "站点编辑器 共有 %d 个站 %s": "未保存" once something changed, else one blank.
  std::string title() const;
  bool changed() const { return m_changed; }
  int rowCount() const { return static_cast<int>(m_sites.size()); }
  const SiteEntry& site(int row) const { return m_sites.at(static_cast<std::size_t>(row)); }
  const std::vector<SiteEntry>& sites() const { return m_sites; }
  // The texts of a row, column by column: "保存密码" and "自动登录" read "是" or
  // "否", "编码" "GBK" or "UTF-8", the last one ("加密连接(TLS)") "是" or "否".
  std::vector<std::string> cells(int row) const;

  void select(int row);
  int selected() const { return m_selected; }

  // "(&A)增加站点": the dialog's model; finishAdd with its confirmed fields.
  AddSiteModel beginAdd() const;
  void finishAdd(const SiteEntry& entry);
  // "(&M)修改站点": without a selected row it says so and gives nothing.
  std::optional<AddSiteModel> beginModify() const;
  void finishModify(const SiteEntry& entry);
  // "(&D)删除站点": asks first; true when a site was removed.
  bool deleteSelected();
  // "(&S)保存": saves when something changed. The dialog closes afterwards.
  bool save();
  // "(&C)关闭": asks whether to save when something changed.
  void close();

 private:
  IniFile& m_file;
  UserInterface& m_ui;
  std::vector<SiteEntry> m_sites;
  int m_selected = -1;
  bool m_changed = false;
};

}  // namespace velko
