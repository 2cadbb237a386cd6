#include "shell/ui/menu_table.h"

namespace velko {

const std::vector<MenuItemRow>& FrameMenuTable() {
  // Two items show Ctrl+T and two Ctrl+L in their text; the key itself is bound
  // to one of each (the settings dialog and the login) so it stays unambiguous.
  static const std::vector<MenuItemRow> table = {
      {"login", "连接(&C)", u"登录进入(&L)\tCtrl+L", "Ctrl+L", false},
      {"logout", "连接(&C)", u"退出登录(&O)\tCtrl+O", "Ctrl+O", false},
      {"disconnect", "连接(&C)", u"断网断线(&D)\tCtrl+D", "Ctrl+D", false},
      {"-", "连接(&C)", u"", "", false},
      {"proxy", "连接(&C)", u"代理服务器设置(&P)\tCtrl+P", "Ctrl+P", false},
      {"siteEditor", "连接(&C)", u"启动站点编辑器(&S)\tCtrl+S", "Ctrl+S", false},
      {"newWindow", "连接(&C)", u"运行新窗口(&N)\tCtrl+N", "Ctrl+N", false},
      {"-", "连接(&C)", u"", "", false},
      {"log", "连接(&C)", u"保存在主窗口中显示的内容", "", true},
      {"-", "连接(&C)", u"", "", false},
      {"exit", "连接(&C)", u"退出", "", false},

      {"copy", "编辑(&E)", u"复制(&C)", "", false},
      {"saveText", "编辑(&E)", u"保存窗口内容到文件(&S)", "", false},
      {"saveAnsi", "编辑(&E)", u"另存为带格式文件(&A)", "", false},
      {"clear", "编辑(&E)", u"清除窗口(&R)", "", false},
      {"-", "编辑(&E)", u"", "", false},
      {"formattedSend", "编辑(&E)", u"带格式发送(&M)", "", false},

      {"look", "命令(&M)", u"观察四周(&L)", "", false},
      {"say", "命令(&M)", u"讲话(&S)", "", false},
      {"tell", "命令(&M)", u"私语(&T)", "", false},
      {"who", "命令(&M)", u"查询在线用户(&W)", "", false},
      {"score", "命令(&M)", u"查询用户状态(&F)", "", false},
      {"skills", "命令(&M)", u"查询技能(&S)", "", false},
      {"inventory", "命令(&M)", u"查询身上的物品(&O)", "", false},
      {"hp", "命令(&M)", u"显示自己的武功", "", false},

      {"triggersOn", "工具(&T)", u"触发器有效(&T)\tCtrl+T", "", true},
      {"triggerDialog", "工具(&T)", u"触发器设置(&T)\tCtrl+T", "Ctrl+T", false},
      {"loadTriggers", "工具(&T)", u"从文件装入触发器", "", false},
      {"-", "工具(&T)", u"", "", false},
      {"timerDialog", "工具(&T)", u"激活定时器(&R)\tCtrl+R", "Ctrl+R", false},
      {"-", "工具(&T)", u"", "", false},
      {"addAlias", "工具(&T)", u"加入一条命令", "", false},
      {"loadAliases", "工具(&T)", u"从文件装入命令", "", false},
      {"functionKeys", "工具(&T)", u"定义快捷按键(&K)\tCtrl+K", "Ctrl+K", false},
      {"scriptEditor", "工具(&T)", u"打开脚本编辑器(&S)", "", false},

      {"aliasBar", "查看(&V)", u"捷命令列表 At &Left\tCtrl+L", "", true},
      {"statusPanel", "查看(&V)", u"显示列表框 At Right", "", true},
      {"publicWindow", "查看(&V)", u"显示左窗口(&P)", "", true},
      {"relatedWindow", "查看(&V)", u"显示右窗口(&M)", "", true},
      {"toolBar", "查看(&V)", u"工具栏", "", true},
      {"statusBar", "查看(&V)", u"状态栏", "", true},

      {"systemConfig", "系统配置(&O)", u"系统配置选项", "", false},
      {"ansiColours", "系统配置(&O)", u"设置&Ansi表示的颜色", "", false},
      {"font", "系统配置(&O)", u"设置显示字体", "", false},
      {"background", "系统配置(&O)", u"定义背影颜色(&B)", "", false},
      {"qqSettings", "系统配置(&O)", u"QQ设置选项\tCtrl+Q", "Ctrl+Q", false},

      {"help", "帮助(&H)", u"帮助 Help\t(&H)", "", false},
      {"history", "帮助(&H)", u"历史 History\t(&R)", "", false},
      {"bbs", "帮助(&H)", u"论坛 BBS\t(B)", "", false},
      {"update", "帮助(&H)", u"自动升级Update\t(&U)", "", false},
  };
  return table;
}

}  // namespace velko
