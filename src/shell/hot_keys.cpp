/*
 * Registers the frame's two global keys in turn and collects the GBK messages about them. A
 * refused hide key adds a message but does not keep the chat key from being tried.
 */
#include "shell/hot_keys.h"

#include "common/text_codec.h"

namespace velko {

std::vector<std::string> RegisterFrameHotKeys(HotKeyRegistrar& registrar, int hideModifiers, int hideKey) {
  std::vector<std::string> messages;
  if (!registrar.registerHotKey(kHideHotKeyId, hideModifiers, hideKey))
    messages.push_back(gbk(u8"Velko_HIDE 热键注册失败,请到设置中去修改隐藏热键!"));
  struct Choice {
    int key;
    const char8_t* message;
  };
  static const Choice choices[] = {
      {'Z', u8"Velko_QQ 热键为Ctrl+Alt+Z !"},
      {'A', u8"Velko_QQ 热键为Ctrl+Alt+A !"},
      {'X', u8"Velko_QQ 热键为Ctrl+Alt+X !"},
  };
  // The table order is the preference: with Z refused and A accepted, X is never tried and only
  // the A message is added.
  for (const Choice& c : choices) {
    if (registrar.registerHotKey(kChatHotKeyId, kModCtrl | kModAlt, c.key)) {
      messages.push_back(gbk(c.message));
      return messages;
    }
  }
  messages.push_back(gbk(u8"Velko_QQ 热键注册失败!"));
  return messages;
}

int NormaliseHideKeyModifiers(int) { return kModCtrl; }

}  // namespace velko
