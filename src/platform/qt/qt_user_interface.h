/*
 * Holds what the dialogs share: the window they open over and the function that shows status text.
 * Both can be set after construction, so the object can exist before the frame does; dialogs then
 * open without a parent and status texts go nowhere.
 */
#pragma once
// The user interface port on Qt dialogs.

#include <QPointer>
#include <QWidget>
#include <functional>

#include "platform/user_interface.h"

namespace velko {

class QtUserInterface : public UserInterface {
 public:
  // statusSink shows the text of a status pane (the frame sets it).
  explicit QtUserInterface(QWidget* parent = nullptr) : m_parent(parent) {}
  void setParent(QWidget* parent) { m_parent = parent; }
  void setStatusSink(std::function<void(int, const std::string&)> sink) { m_statusSink = std::move(sink); }

  MessageResult messageBox(const std::string& text, const std::string& caption, MessageButtons buttons,
                           MessageIcon icon) override;
  void notice(const std::string& text, const std::string& caption) override;
  std::optional<std::string> openFileDialog(const std::string& caption, const std::string& filter,
                                            const std::string& startPath) override;
  std::optional<std::string> saveFileDialog(const std::string& caption, const std::string& filter,
                                            const std::string& startPath, const std::string& defaultSuffix) override;
  std::optional<std::string> inputBox(const std::string& prompt, const std::string& caption,
                                      const std::string& initial) override;
  void setStatusText(int pane, const std::string& text) override;
  void beep() override;

 private:
  // Becomes null by itself when the widget is destroyed, so a later dialog opens without a parent
  // instead of using a dangling pointer.
  QPointer<QWidget> m_parent;
  std::function<void(int, const std::string&)> m_statusSink;
};

}  // namespace velko
