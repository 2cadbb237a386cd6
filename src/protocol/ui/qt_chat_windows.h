#pragma once
// Opens chat windows: a received record from the queue, or a window for
// writing to a player (the player lists and the status panel open those
// through ChatOpener). Each window is a top-level window of its own over the
// frame and lives until it is closed.

#include <QPointer>
#include <QWidget>
#include <string>

#include "protocol/chat_opener.h"
#include "protocol/chat_ports.h"
#include "protocol/chat_window_model.h"

namespace velko {

class ChatWindow;

class QtChatWindows : public ChatWindows, public ChatOpener {
 public:
  // `context` outlives every window; `parent` is the frame (may be null).
  QtChatWindows(ChatContext& context, QWidget* parent);

  void openChat(ChatMode mode, const std::string& record) override;
  void openChat(const std::string& record) override;

  // The window opened last, while it is open.
  ChatWindow* lastOpened() const { return m_last; }

 private:
  ChatContext& m_context;
  QPointer<QWidget> m_parent;
  QPointer<ChatWindow> m_last;
};

}  // namespace velko
