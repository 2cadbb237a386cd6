/*
 * Registers system-wide hot keys by grabbing them on the X root window and reports presses through
 * onHotKey. The constructor borrows Qt's X connection and installs an event filter; without a
 * connection or root window, registration is refused. Each successful registration leaves an entry
 * in m_grabs, which the event filter searches and which unregistering needs to release the same
 * key again. Built without X11 support, registration always fails.
 */
#include "shell/ui/x11_hot_keys.h"

#include <QGuiApplication>

#ifdef VELKO_HAVE_X11
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>
#endif

namespace velko {

// Letters map to the lower-case keysym, since Shift travels in the modifiers: 67 ('C') gives XK_c.
// Keypad digits have keysyms of their own, so 101 gives XK_KP_5.
unsigned long KeysymForVirtualKey(int vk) {
#ifdef VELKO_HAVE_X11
  if (vk >= 'A' && vk <= 'Z') return XK_a + (vk - 'A');
  if (vk >= '0' && vk <= '9') return XK_0 + (vk - '0');
  if (vk >= 96 && vk <= 105) return XK_KP_0 + (vk - 96);
  if (vk >= 112 && vk <= 123) return XK_F1 + (vk - 112);
  switch (vk) {
    case 106: return XK_KP_Multiply;
    case 107: return XK_KP_Add;
    case 109: return XK_KP_Subtract;
    case 110: return XK_KP_Decimal;
    case 111: return XK_KP_Divide;
    case 32: return XK_space;
    case 36: return XK_Home;
    case 35: return XK_End;
    case 45: return XK_Insert;
    case 46: return XK_Delete;
    default: return 0;
  }
#else
  (void)vk;
  return 0;
#endif
}

X11HotKeys::X11HotKeys() {
#ifdef VELKO_HAVE_X11
  if (auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr) {
    // Under the offscreen platform the interface exists but holds no display.
    if (x11->connection() && x11->display()) {
      // Both handles belong to Qt and are never closed here.
      m_connection = x11->connection();
      m_display = x11->display();
      const xcb_setup_t* setup = xcb_get_setup(static_cast<xcb_connection_t*>(m_connection));
      xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
      // Takes the root of the first screen; with no screen m_root stays 0 and available() is
      // false.
      if (it.rem > 0) m_root = it.data->root;
      qGuiApp->installNativeEventFilter(this);
    }
  }
#endif
}

// Each call erases the entry it is given, so the loop ends once the map is empty.
X11HotKeys::~X11HotKeys() {
  while (!m_grabs.empty()) unregisterHotKey(m_grabs.begin()->first);
  if (m_connection && qGuiApp) qGuiApp->removeNativeEventFilter(this);
}

bool X11HotKeys::registerHotKey(int id, int modifiers, int virtualKey) {
#ifdef VELKO_HAVE_X11
  if (!m_connection || !m_root) return false;
  unsigned long sym = KeysymForVirtualKey(virtualKey);
  if (!sym) return false;
  unsigned keycode = XKeysymToKeycode(static_cast<Display*>(m_display), sym);
  // Keycode 0 means that the current keyboard layout has no key for this keysym.
  if (!keycode) return false;
  unsigned mods = 0;
  if (modifiers & kModAlt) mods |= XCB_MOD_MASK_1;
  if (modifiers & kModCtrl) mods |= XCB_MOD_MASK_CONTROL;
  if (modifiers & kModShift) mods |= XCB_MOD_MASK_SHIFT;
  // Drops an earlier grab under the same id, which would otherwise be overwritten in m_grabs and
  // never released. It follows the checks above, so an untranslatable key leaves the old grab
  // alone.
  unregisterHotKey(id);
  auto* c = static_cast<xcb_connection_t*>(m_connection);
  // Grab with and without Num Lock and Caps Lock so the key works either way.
  const unsigned extras[] = {0, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2 | XCB_MOD_MASK_LOCK};
  bool ok = true;
  for (unsigned extra : extras) {
    xcb_void_cookie_t cookie = xcb_grab_key_checked(c, 1, m_root, static_cast<uint16_t>(mods | extra),
                                                    static_cast<xcb_keycode_t>(keycode), XCB_GRAB_MODE_ASYNC,
                                                    XCB_GRAB_MODE_ASYNC);
    // Waits for the server's answer, so a refusal is known before returning. The error block
    // belongs to the caller and must be freed.
    if (xcb_generic_error_t* err = xcb_request_check(c, cookie)) {
      free(err);
      ok = false;  // held by another client (BadAccess)
      break;
    }
  }
  // The refusal may come after some variants were already grabbed, so all four are released.
  if (!ok) {
    for (unsigned extra : extras)
      xcb_ungrab_key(c, static_cast<xcb_keycode_t>(keycode), m_root, static_cast<uint16_t>(mods | extra));
    xcb_flush(c);
    return false;
  }
  // Stored without the lock bits, because the event filter strips them before comparing.
  m_grabs[id] = Grab{keycode, mods};
  return true;
#else
  (void)id;
  (void)modifiers;
  (void)virtualKey;
  return false;
#endif
}

void X11HotKeys::unregisterHotKey(int id) {
  auto it = m_grabs.find(id);
  if (it == m_grabs.end()) return;
#ifdef VELKO_HAVE_X11
  auto* c = static_cast<xcb_connection_t*>(m_connection);
  const unsigned extras[] = {0, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2 | XCB_MOD_MASK_LOCK};
  for (unsigned extra : extras)
    xcb_ungrab_key(c, static_cast<xcb_keycode_t>(it->second.keycode), m_root,
                   static_cast<uint16_t>(it->second.modifiers | extra));
  xcb_flush(c);
#endif
  m_grabs.erase(it);
}

bool X11HotKeys::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
#ifdef VELKO_HAVE_X11
  if (eventType != "xcb_generic_event_t") return false;
  auto* ev = static_cast<xcb_generic_event_t*>(message);
  // The top bit only marks events sent by another client, so it is masked off before comparing the
  // type.
  if ((ev->response_type & ~0x80) != XCB_KEY_PRESS) return false;
  auto* key = reinterpret_cast<xcb_key_press_event_t*>(ev);
  // Leaves out the lock bits: Ctrl with Num Lock arrives as 4 + 16 = 20, and masking leaves 4, the
  // stored value for Ctrl.
  const unsigned relevant = XCB_MOD_MASK_1 | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT;
  for (const auto& [id, grab] : m_grabs) {
    if (grab.keycode == key->detail && grab.modifiers == (key->state & relevant)) {
      if (onHotKey) onHotKey(id);
      // Leaves the loop at once, since the callback may change m_grabs. True keeps Qt from
      // handling the key press as well.
      return true;
    }
  }
#else
  (void)eventType;
  (void)message;
#endif
  return false;
}

}  // namespace velko
