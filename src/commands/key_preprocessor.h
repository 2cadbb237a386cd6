#pragma once
// The frame's look at every key-down before the focused window gets it:
// Enter sends, the keypad walks, F1 to F10 run their macros, Page Up and
// Page Down page the terminal, Ctrl with a few keys sends movement words. The widget layer maps its key events to
// KeyStroke, telling the keypad's digits from the main row's.

#include <functional>

namespace velko {

class CommandInterpreter;
class CommandQueue;
class CommandSink;
class FunctionKeys;

enum class KeyCode {
  Other, Enter, Escape, Shift, Control, Alt, Pause, CapsLock,
  PageUp, PageDown, Up, Down, A, C, V, X,
  Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9, KeypadDivide,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
};

struct KeyStroke {
  KeyCode code = KeyCode::Other;
  bool ctrl = false;
};

class KeyPreprocessor {
 public:
  KeyPreprocessor(CommandInterpreter& interpreter, FunctionKeys& keys, CommandSink& commands, CommandQueue& queue);

  // Opens the formatted-send dialog (Ctrl+Enter).
  void setFormattedSend(std::function<void()> open) { m_formattedSend = std::move(open); }
  // Pages the terminal one page back (up) or on; the plain Page Up and Page
  // Down keys reach it from wherever the focus is in the frame.
  void setPageTerminal(std::function<void(bool up)> page) { m_pageTerminal = std::move(page); }

  // True when the key went no further.
  bool HandleKeyDown(const KeyStroke& key);

 private:
  bool handleCtrl(KeyCode code);

  CommandInterpreter& m_interpreter;
  FunctionKeys& m_keys;
  CommandSink& m_commands;
  CommandQueue& m_queue;
  std::function<void()> m_formattedSend;
  std::function<void(bool up)> m_pageTerminal;
};

}  // namespace velko
