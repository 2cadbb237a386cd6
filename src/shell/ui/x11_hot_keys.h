#pragma once
// Global hot keys on X11: the key is grabbed on the root window through Qt's
// own xcb connection. Where there is no X display (offscreen, Wayland without
// X) every registration fails, and the frame reports it like any refusal.

#include <QAbstractNativeEventFilter>
#include <functional>
#include <map>

#include "shell/hot_keys.h"

namespace velko {

class X11HotKeys : public HotKeyRegistrar, public QAbstractNativeEventFilter {
 public:
  X11HotKeys();
  ~X11HotKeys() override;

  bool available() const override { return m_connection != nullptr && m_root != 0; }
  bool registerHotKey(int id, int modifiers, int virtualKey) override;
  void unregisterHotKey(int id) override;

  // Called on the UI thread with the identifier of a pressed hot key.
  std::function<void(int)> onHotKey;

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  struct Grab {
    unsigned keycode;
    unsigned modifiers;
  };
  void* m_connection = nullptr;  // xcb_connection_t*
  void* m_display = nullptr;     // Display*
  unsigned m_root = 0;
  std::map<int, Grab> m_grabs;
};

// The X keysym of a stored virtual-key code; 0 when it has none.
unsigned long KeysymForVirtualKey(int virtualKey);

}  // namespace velko
