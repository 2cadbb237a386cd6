#pragma once
// A user interface that records every call and answers from a script.

#include <deque>
#include <string>
#include <vector>

#include "platform/ui_thread.h"
#include "platform/user_interface.h"

namespace velko::test {

class RecordingUserInterface : public UserInterface {
 public:
  struct Call {
    std::string kind;  // "message", "notice", "open", "save", "input", "status", "beep"
    std::string text;
    std::string caption;
    int pane = 0;
  };

  MessageResult messageBox(const std::string& text, const std::string& caption, MessageButtons buttons,
                           MessageIcon icon) override;
  void notice(const std::string& text, const std::string& caption) override;
  std::optional<std::string> openFileDialog(const std::string& caption, const std::string& filter,
                                            const std::string& startPath) override;
  // Records the default suffix as the call's text.
  std::optional<std::string> saveFileDialog(const std::string& caption, const std::string& filter,
                                            const std::string& startPath, const std::string& defaultSuffix) override;
  std::optional<std::string> inputBox(const std::string& prompt, const std::string& caption,
                                      const std::string& initial) override;
  void setStatusText(int pane, const std::string& text) override;
  void beep() override;

  // Scripted answers, taken in order; when empty: Ok / Yes, cancelled dialogs.
  std::deque<MessageResult> messageAnswers;
  std::deque<std::optional<std::string>> fileAnswers;
  std::deque<std::optional<std::string>> inputAnswers;

  std::vector<Call> calls;
  int beeps = 0;
  std::vector<std::string> messages() const;  // texts of message boxes
  std::string statusText(int pane) const;     // last text of a pane
};

class DirectUiThread : public UiThread {
 public:
  void runAndWait(const std::function<void()>& task) override { task(); }
};

}  // namespace velko::test
