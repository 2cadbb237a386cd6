/*
 * Connects menu actions to quick commands by key and hands the caller a function that refreshes
 * their enabling.
 */
#include "commands/ui/quick_command_actions.h"

#include <QAction>
#include <QPointer>
#include <memory>
#include <string>
#include <vector>

#include "commands/quick_commands.h"

namespace velko {

const char* const* QuickCommandKeys() {
  // The closing nullptr ends the loops over this list; new keys go before it.
  static const char* const keys[] = {"look",      "say", "tell",   "who",         "score", "skills",
                                     "inventory", "hp",  "logout", "timerDialog", nullptr};
  return keys;
}

// `quick` must outlive the actions and the refresh function, as both keep a reference or pointer
// to it.
void ConnectQuickCommandActions(const std::function<QAction*(const char* key)>& actionFor,
                                const std::function<void(const std::function<void()>&)>& onOpenChanged,
                                QuickCommands& quick) {
  // Shared, because the refresh function needs the list after this call returns. QPointer turns
  // null when an action is destroyed, and the refresh then skips it.
  auto actions = std::make_shared<std::vector<QPointer<QAction>>>();
  for (const char* const* key = QuickCommandKeys(); *key != nullptr; ++key) {
    QAction* action = actionFor(*key);
    // A key for which the frame has no action is left out.
    if (action == nullptr) continue;
    std::string name = *key;
    // A shortcut fires without the menu being opened, so the rule is checked again here.
    QObject::connect(action, &QAction::triggered, action, [&quick, name] {
      if (quick.QuickCommandsEnabled()) quick.RunQuickCommand(name);
    });
    actions->push_back(action);
  }
  QuickCommands* q = &quick;
  if (onOpenChanged) {
    onOpenChanged([actions, q] {
      for (const QPointer<QAction>& action : *actions)
        if (action) action->setEnabled(q->QuickCommandsEnabled());
    });
  }
}

}  // namespace velko
