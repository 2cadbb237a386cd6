/*
 * Each call from the code under test is appended to one list, calls, so a test can check order
 * across dialogs, notices and status texts. Questions then take the front answer from the matching
 * queue, or a fixed default once it is empty. Open and save dialogs share one queue, so their
 * answers must be scripted in the order the dialogs appear. messages() and statusText() only read
 * the list back.
 */
#include "support/recording_ui.h"

namespace velko::test {

MessageResult RecordingUserInterface::messageBox(const std::string& text, const std::string& caption,
                                                 MessageButtons buttons, MessageIcon) {
  calls.push_back({"message", text, caption, 0});
  // A scripted answer is returned as it is, without a check that the box offers such a button.
  if (!messageAnswers.empty()) {
    MessageResult r = messageAnswers.front();
    messageAnswers.pop_front();
    return r;
  }
  // With no script, boxes with Ok or OkCancel give Ok and all other button sets give Yes, so
  // unscripted code takes the agreeing path.
  return buttons == MessageButtons::Ok || buttons == MessageButtons::OkCancel ? MessageResult::Ok : MessageResult::Yes;
}

void RecordingUserInterface::notice(const std::string& text, const std::string& caption) {
  calls.push_back({"notice", text, caption, 0});
}

std::optional<std::string> RecordingUserInterface::openFileDialog(const std::string& caption, const std::string&,
                                                                  const std::string&) {
  calls.push_back({"open", "", caption, 0});
  // An empty queue means a cancelled dialog. A queued nullopt means the same, which lets a script
  // cancel one dialog and answer the next.
  if (fileAnswers.empty()) return std::nullopt;
  auto r = fileAnswers.front();
  fileAnswers.pop_front();
  return r;
}

std::optional<std::string> RecordingUserInterface::saveFileDialog(const std::string& caption, const std::string&,
                                                                  const std::string&,
                                                                  const std::string& defaultSuffix) {
  calls.push_back({"save", defaultSuffix, caption, 0});
  if (fileAnswers.empty()) return std::nullopt;
  auto r = fileAnswers.front();
  fileAnswers.pop_front();
  return r;
}

std::optional<std::string> RecordingUserInterface::inputBox(const std::string& prompt, const std::string& caption,
                                                            const std::string&) {
  calls.push_back({"input", prompt, caption, 0});
  if (inputAnswers.empty()) return std::nullopt;
  auto r = inputAnswers.front();
  inputAnswers.pop_front();
  return r;
}

void RecordingUserInterface::setStatusText(int pane, const std::string& text) {
  calls.push_back({"status", text, "", pane});
}

void RecordingUserInterface::beep() {
  calls.push_back({"beep", "", "", 0});
  ++beeps;
}

std::vector<std::string> RecordingUserInterface::messages() const {
  std::vector<std::string> out;
  for (const Call& c : calls)
    if (c.kind == "message") out.push_back(c.text);
  return out;
}

std::string RecordingUserInterface::statusText(int pane) const {
  // Searched from the newest call back, so the first match is the pane's current text. A pane
  // never written gives the same empty string as one set to empty.
  for (auto it = calls.rbegin(); it != calls.rend(); ++it)
    if (it->kind == "status" && it->pane == pane) return it->text;
  return {};
}

}  // namespace velko::test
