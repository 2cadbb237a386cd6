#pragma once
// Global hot keys of the frame. Modifier bits as the settings store them:
// 1 Alt, 2 Ctrl, 4 Shift. Key codes are the stored virtual-key codes
// (96..105 the numeric keypad digits, 65..90 the letters, 48..57 digits, ...).

#include <string>
#include <vector>

namespace velko {

constexpr int kHideHotKeyId = 101;
constexpr int kChatHotKeyId = 189;
constexpr int kModAlt = 1;
constexpr int kModCtrl = 2;
constexpr int kModShift = 4;

class HotKeyRegistrar {
 public:
  virtual ~HotKeyRegistrar() = default;
  // False where the desktop offers no global keys at all (no X display,
  // native Wayland, offscreen): then every registration fails, whatever the key.
  virtual bool available() const = 0;
  // False when the system refuses (a key held by another program, or none available).
  virtual bool registerHotKey(int id, int modifiers, int virtualKey) = 0;
  virtual void unregisterHotKey(int id) = 0;
};

// Registers the hide key (101) and the chat key (189, first of Ctrl+Alt+Z, A, X
// that is accepted) and returns the messages to show in the terminal, in order.
std::vector<std::string> RegisterFrameHotKeys(HotKeyRegistrar& registrar, int hideModifiers, int hideKey);

// A key entered in the configuration dialog's field counts only with Ctrl:
// any other modifier combination becomes Ctrl.
int NormaliseHideKeyModifiers(int modifiers);

}  // namespace velko
