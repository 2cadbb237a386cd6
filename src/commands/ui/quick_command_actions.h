#pragma once
// Wires the frame's "命令(&M)" menu items (and "退出登录", "激活定时器") to the
// quick commands. They are enabled only while the session is open.

#include <functional>

class QAction;
class QMenu;

namespace velko {

class QuickCommands;

// actionFor gives the frame's action of a menu key ("look", "say", ...), or
// nullptr. onOpenChanged receives the refresh of the items' enabling; the
// frame calls it whenever the session opens or closes.
void ConnectQuickCommandActions(const std::function<QAction*(const char* key)>& actionFor,
                                const std::function<void(const std::function<void()>&)>& onOpenChanged,
                                QuickCommands& quick);

// The keys wired by ConnectQuickCommandActions.
const char* const* QuickCommandKeys();

}  // namespace velko
