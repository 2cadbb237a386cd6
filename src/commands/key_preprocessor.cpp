/*
 * Sorts key-downs into actions and tells the caller whether the key is used up. The order of the
 * tests matters: Enter, Escape and bare modifiers are settled first, then Ctrl combinations, then
 * plain paging, keypad directions and function keys. Movement goes through the interpreter or
 * straight to the command sink, while macros go to the command queue.
 */
#include "commands/key_preprocessor.h"

#include "commands/command_input.h"
#include "commands/command_interpreter.h"
#include "commands/function_keys.h"
#include "platform/roles/command_queue.h"
#include "platform/roles/command_sink.h"

namespace velko {

namespace {

bool isKeypadDirection(KeyCode code) { return code >= KeyCode::Keypad1 && code <= KeyCode::KeypadDivide; }

KeypadKey keypadKey(KeyCode code) {
  // Works only while the keypad codes in KeyCode run in the same order as KeypadKey: Keypad3 lies
  // 2 after Keypad1 and so becomes Key3.
  return static_cast<KeypadKey>(static_cast<int>(code) - static_cast<int>(KeyCode::Keypad1));
}

bool isFunctionKey(KeyCode code) { return code >= KeyCode::F1 && code <= KeyCode::F12; }

}  // namespace

KeyPreprocessor::KeyPreprocessor(CommandInterpreter& interpreter, FunctionKeys& keys, CommandSink& commands,
                                 CommandQueue& queue)
    : m_interpreter(interpreter), m_keys(keys), m_commands(commands), m_queue(queue) {}

bool KeyPreprocessor::HandleKeyDown(const KeyStroke& key) {
  CommandInput* input = m_interpreter.input();
  switch (key.code) {
    case KeyCode::Enter:
      if (key.ctrl) {
        if (m_formattedSend) m_formattedSend();
      } else {
        m_interpreter.ProcessInputLine();
      }
      return true;
    case KeyCode::Escape:
      if (input != nullptr) input->setText("");
      // Although the input has been emptied, the key is passed on, so the focused window still
      // receives Escape.
      return false;
    case KeyCode::Shift:
    case KeyCode::Control:
    case KeyCode::Alt:
    case KeyCode::Pause:
    case KeyCode::CapsLock:
      return false;
    default:
      break;
  }
  // A combination that handleCtrl does not take goes on to the tests below: Ctrl with a keypad key
  // that has no Ctrl command can still walk, and Ctrl with F1 still runs the macro.
  if (key.ctrl && handleCtrl(key.code)) return true;
  if (!key.ctrl && (key.code == KeyCode::PageUp || key.code == KeyCode::PageDown)) {
    if (m_pageTerminal) m_pageTerminal(key.code == KeyCode::PageUp);
    return true;
  }
  // While the server asks for a password the keypad types its digits: a
  // direction sent instead would put a wrong password on the wire.
  if (isKeypadDirection(key.code) && key.code != KeyCode::KeypadDivide && !m_interpreter.passwordMode()) {
    m_interpreter.SendDirectionKey(keypadKey(key.code));
    return true;
  }
  if (isFunctionKey(key.code)) {
    // F1 gives 1 and F12 gives 12. For 11 and 12 the macro text is empty, so nothing is queued,
    // yet the key is still used up.
    int number = static_cast<int>(key.code) - static_cast<int>(KeyCode::F1) + 1;
    const std::string& macro = m_keys.text(number);
    if (!macro.empty()) m_queue.QueueCommandString(macro);
    return true;
  }
  return false;
}

bool KeyPreprocessor::handleCtrl(KeyCode code) {
  CommandInput* input = m_interpreter.input();
  switch (code) {
    case KeyCode::PageUp:
      m_commands.SendCommand("enter", true);
      return true;
    case KeyCode::PageDown:
      m_commands.SendCommand("out", true);
      return true;
    case KeyCode::Up:
      m_commands.SendCommand("up", true);
      return true;
    case KeyCode::Down:
      m_commands.SendCommand("down", true);
      return true;
    case KeyCode::A:
      // The editing keys count as handled even when there is no input box.
      if (input != nullptr) input->selectAllAndCopy();
      return true;
    case KeyCode::C:
      if (input != nullptr) input->copy();
      return true;
    case KeyCode::V:
      if (input != nullptr) input->paste();
      return true;
    case KeyCode::X:
      if (input != nullptr) input->cut();
      return true;
    default:
      break;
  }
  // The range test must come first, since keypadKey gives a valid key only for keypad codes.
  return isKeypadDirection(code) && m_interpreter.SendCtrlDirectionKey(keypadKey(code));
}

}  // namespace velko
