/*
 * Start-up steps that each stand alone and keep no state of their own: they read or correct the
 * settings store, fill the site record or make the program's folders.
 */
#include "shell/startup.h"

#include <system_error>

#include "common/paths.h"
#include "common/text_codec.h"
#include "common/settings_store.h"

namespace velko {

namespace fs = std::filesystem;

void RegisterSkinComponent(SettingsStore& store) {
  if (store.velkoset().getString("SetOfReg", "OCX", "0") == "0") store.velkoset().writeString("SetOfReg", "OCX", "1");
}

fs::path ChooseSkinFile(const SettingsStore& store) {
  std::string named = store.velkoset().getString("SetOfReg", "Skin", "c:/velko/Skins/Zhelezo.skn", 261);
  std::error_code ec;
  if (!named.empty() && fs::is_regular_file(named, ec)) return named;
  // A path written on another system: look for its file name in our own Skins folder.
  std::string base = named.substr(named.find_last_of("/\\") + 1);
  // "c:/velko/Skins/Zhelezo.skn" leaves "Zhelezo.skn"; without a separator npos + 1 wraps to 0 and
  // the whole text is the name. A path that ends in a separator leaves nothing to look for.
  if (!base.empty()) {
    fs::path local = store.programFolder() / "Skins" / base;
    if (fs::is_regular_file(local, ec)) return local;
  }
  return {};
}

void ReadStartupSwitches(const SettingsStore& store, SiteRecord& site) {
  site.siteSelection = store.GetProfileInt("Options", "bUsedpelu", 1);
  site.idPrompt = gbk(u8"您的英文名字(新玩家可以选择一喜欢的名字)：");
  site.passwordPrompt = gbk(u8"这个角色已经存在，请输入该角色的密码：");
}

void ApplyBuiltInSite(SiteRecord& site) {
  site.title = gbk(u8"屠");
  site.name = gbk(u8"屠");
  site.address = kBuiltInServerAddress;
  site.frameStartByte = 25;
  site.frameEndByte = 26;
  site.firstWhoQuery = 1;
  site.autoStart = 0;
}

bool CreateProgramFolders(const fs::path& programFolder) {
  bool ok = true;
  // The call stands left of &&, so the remaining folders are still tried after one has failed.
  for (const char* name : {"Icon", "data", "qqdat", "img"}) ok = CreateFolderPath(programFolder / name) && ok;
  return ok;
}

}  // namespace velko
