/*
 * Makes a new ChatWindow for every call, brings it to the front and remembers it as the last one.
 */
#include "protocol/ui/qt_chat_windows.h"

#include "platform/qt/qt_scheduler.h"
#include "protocol/ui/chat_window.h"

namespace velko {

QtChatWindows::QtChatWindows(ChatContext& context, QWidget* parent) : m_context(context), m_parent(parent) {}

void QtChatWindows::openChat(ChatMode mode, const std::string& record) {
  // The QPointer yields null if the frame is already gone.
  auto* window = new ChatWindow(m_context, mode, record, std::make_unique<QtScheduler>(), m_parent.data());
  window->show();
  window->raise();
  window->activateWindow();
  m_last = window;
}

void QtChatWindows::openChat(const std::string& record) { openChat(ChatMode::Send, record); }

}  // namespace velko
