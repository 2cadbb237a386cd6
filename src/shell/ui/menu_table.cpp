/*
 * Holds the frame's menus as one constant table and finds a row's key from its name. The table is
 * built on the first call and then shared by reference, so the display order, the item texts and
 * the name lookup all come from the same rows. A new item needs a key in the enum and a row here;
 * a key without a row, such as LoadSkin, cannot be found by name.
 */
#include "shell/ui/menu_table.h"

namespace velko {

// Rows of one menu stand next to each other and each repeats the menu's title, so moving a row to
// another menu means changing its title as well as its place. Separator rows all share one key and
// the name "-", so only the other keys identify a single row. The last text column is the key
// sequence to bind and is independent of the shortcut shown after the tab in the item text.
const std::vector<MenuItemRow>& FrameMenuTable() {
  // Two items show Ctrl+T and two Ctrl+L in their text; the key itself is bound
  // to one of each (the settings dialog and the login) so it stays unambiguous.
  static const std::vector<MenuItemRow> table = {
      {MenuKey::Login, "login", "连接(&C)", u"登录进入(&L)\tCtrl+L", "Ctrl+L", false},
      {MenuKey::Logout, "logout", "连接(&C)", u"退出登录(&O)\tCtrl+O", "Ctrl+O", false},
      {MenuKey::Disconnect, "disconnect", "连接(&C)", u"断网断线(&D)\tCtrl+D", "Ctrl+D", false},
      {MenuKey::Separator, "-", "连接(&C)", u"", "", false},
      {MenuKey::Proxy, "proxy", "连接(&C)", u"代理服务器设置(&P)\tCtrl+P", "Ctrl+P", false},
      {MenuKey::SiteEditor, "siteEditor", "连接(&C)", u"启动站点编辑器(&S)\tCtrl+S", "Ctrl+S", false},
      {MenuKey::NewWindow, "newWindow", "连接(&C)", u"运行新窗口(&N)\tCtrl+N", "Ctrl+N", false},
      {MenuKey::Separator, "-", "连接(&C)", u"", "", false},
      {MenuKey::Log, "log", "连接(&C)", u"保存在主窗口中显示的内容", "", true},
      {MenuKey::Separator, "-", "连接(&C)", u"", "", false},
      {MenuKey::Exit, "exit", "连接(&C)", u"退出", "", false},

      {MenuKey::Copy, "copy", "编辑(&E)", u"复制(&C)", "", false},
      {MenuKey::SaveText, "saveText", "编辑(&E)", u"保存窗口内容到文件(&S)", "", false},
      {MenuKey::SaveAnsi, "saveAnsi", "编辑(&E)", u"另存为带格式文件(&A)", "", false},
      {MenuKey::Clear, "clear", "编辑(&E)", u"清除窗口(&R)", "", false},
      {MenuKey::Separator, "-", "编辑(&E)", u"", "", false},
      {MenuKey::FormattedSend, "formattedSend", "编辑(&E)", u"带格式发送(&M)", "", false},

      {MenuKey::Look, "look", "命令(&M)", u"观察四周(&L)", "", false},
      {MenuKey::Say, "say", "命令(&M)", u"讲话(&S)", "", false},
      {MenuKey::Tell, "tell", "命令(&M)", u"私语(&T)", "", false},
      {MenuKey::Who, "who", "命令(&M)", u"查询在线用户(&W)", "", false},
      {MenuKey::Score, "score", "命令(&M)", u"查询用户状态(&F)", "", false},
      {MenuKey::Skills, "skills", "命令(&M)", u"查询技能(&S)", "", false},
      {MenuKey::Inventory, "inventory", "命令(&M)", u"查询身上的物品(&O)", "", false},
      {MenuKey::Hp, "hp", "命令(&M)", u"显示自己的武功", "", false},

      {MenuKey::TriggersOn, "triggersOn", "工具(&T)", u"触发器有效(&T)\tCtrl+T", "", true},
      {MenuKey::TriggerDialog, "triggerDialog", "工具(&T)", u"触发器设置(&T)\tCtrl+T", "Ctrl+T", false},
      {MenuKey::LoadTriggers, "loadTriggers", "工具(&T)", u"从文件装入触发器", "", false},
      {MenuKey::Separator, "-", "工具(&T)", u"", "", false},
      {MenuKey::TimerDialog, "timerDialog", "工具(&T)", u"激活定时器(&R)\tCtrl+R", "Ctrl+R", false},
      {MenuKey::Separator, "-", "工具(&T)", u"", "", false},
      {MenuKey::AddAlias, "addAlias", "工具(&T)", u"加入一条命令", "", false},
      {MenuKey::LoadAliases, "loadAliases", "工具(&T)", u"从文件装入命令", "", false},
      {MenuKey::FunctionKeys, "functionKeys", "工具(&T)", u"定义快捷按键(&K)\tCtrl+K", "Ctrl+K", false},
      {MenuKey::ScriptEditor, "scriptEditor", "工具(&T)", u"打开脚本编辑器(&S)", "", false},

      {MenuKey::AliasBar, "aliasBar", "查看(&V)", u"捷命令列表 At &Left\tCtrl+L", "", true},
      {MenuKey::StatusPanel, "statusPanel", "查看(&V)", u"显示列表框 At Right", "", true},
      {MenuKey::PublicWindow, "publicWindow", "查看(&V)", u"显示左窗口(&P)", "", true},
      {MenuKey::RelatedWindow, "relatedWindow", "查看(&V)", u"显示右窗口(&M)", "", true},
      {MenuKey::ToolBar, "toolBar", "查看(&V)", u"工具栏", "", true},
      {MenuKey::StatusBar, "statusBar", "查看(&V)", u"状态栏", "", true},

      {MenuKey::SystemConfig, "systemConfig", "系统配置(&O)", u"系统配置选项", "", false},
      {MenuKey::AnsiColours, "ansiColours", "系统配置(&O)", u"设置&Ansi表示的颜色", "", false},
      {MenuKey::Font, "font", "系统配置(&O)", u"设置显示字体", "", false},
      {MenuKey::Background, "background", "系统配置(&O)", u"定义背影颜色(&B)", "", false},
      {MenuKey::QqSettings, "qqSettings", "系统配置(&O)", u"QQ设置选项\tCtrl+Q", "Ctrl+Q", false},

      {MenuKey::Help, "help", "帮助(&H)", u"帮助 Help\t(&H)", "", false},
      {MenuKey::History, "history", "帮助(&H)", u"历史 History\t(&R)", "", false},
      {MenuKey::Bbs, "bbs", "帮助(&H)", u"论坛 BBS\t(B)", "", false},
      {MenuKey::Update, "update", "帮助(&H)", u"自动升级Update\t(&U)", "", false},
  };
  // The static table lives until the program ends, so callers may keep the reference and pointers
  // into its rows.
  return table;
}

// The comparison is by content and exact, including case: "saveText" gives SaveText, but
// "savetext" gives nothing.
std::optional<MenuKey> MenuKeyNamed(std::string_view name) {
  // A linear walk that stops at the first match, so names have to stay unique. For "copy" it
  // passes the eight items of the first menu, skips that menu's three separators and returns Copy
  // from the twelfth row. Skipping separators also means that "-" is never taken for an item.
  for (const MenuItemRow& row : FrameMenuTable()) {
    if (row.key != MenuKey::Separator && name == row.name) return row.key;
  }
  // Reached for an empty or unknown name too, so callers must test the result before using it.
  return std::nullopt;
}

}  // namespace velko
