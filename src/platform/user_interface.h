#pragma once
// What the core asks of the screen. Every text is GBK; the adapter converts.

#include <optional>
#include <string>

namespace velko {

enum class MessageIcon { None, Information, Warning, Error, Question };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageResult { Ok, Cancel, Yes, No };

class UserInterface {
 public:
  virtual ~UserInterface() = default;

  virtual MessageResult messageBox(const std::string& text, const std::string& caption,
                                   MessageButtons buttons = MessageButtons::Ok,
                                   MessageIcon icon = MessageIcon::None) = 0;
  // A yes/no question; true for yes.
  bool question(const std::string& text, const std::string& caption) {
    return messageBox(text, caption, MessageButtons::YesNo, MessageIcon::Question) == MessageResult::Yes;
  }
  // A modeless notice window that closes itself.
  virtual void notice(const std::string& text, const std::string& caption) = 0;
  // File dialogs: filter in the "描述 (*.txt)" form; nullopt when cancelled.
  virtual std::optional<std::string> openFileDialog(const std::string& caption, const std::string& filter,
                                                    const std::string& startPath) = 0;
  // defaultSuffix ("txt", no dot) is added by the dialog to a name typed
  // without one, before it asks whether to replace an existing file.
  virtual std::optional<std::string> saveFileDialog(const std::string& caption, const std::string& filter,
                                                    const std::string& startPath,
                                                    const std::string& defaultSuffix = {}) = 0;
  // A line of text from the player (the script InputBox); nullopt when cancelled.
  virtual std::optional<std::string> inputBox(const std::string& prompt, const std::string& caption,
                                              const std::string& initial) = 0;
  // Text of a status bar pane (0 is the message pane).
  virtual void setStatusText(int pane, const std::string& text) = 0;
  virtual void beep() = 0;
};

}  // namespace velko
