// The terminal view at the centre of the frame.
#include <QAction>

#include "application.h"
#include "platform/qt/qt_user_interface.h"
#include "shell/ui/main_frame.h"
#include "terminal/ui/mud_view.h"

namespace velko {

void Application::createTerminal() {
  CMainFrame& f = *m_frame;
  m_view = new CMudView(m_settings, *m_ui, &f);
  f.setTerminalView(m_view);
  m_terminal = m_view;

  MudViewCallbacks callbacks;
  callbacks.sendCommand = [this](const std::string& text, bool echo) { SendCommand(text, echo); };
  callbacks.commandInput = this;
  callbacks.openSystemConfig = [this] { return openSystemConfig(); };
  m_view->setCallbacks(std::move(callbacks));

  struct Pair {
    const char* key;
    ViewCommand command;
  };
  const Pair pairs[] = {{"copy", ViewCommand::Copy},           {"saveText", ViewCommand::SaveText},
                        {"saveAnsi", ViewCommand::SaveAnsi},   {"font", ViewCommand::Font},
                        {"background", ViewCommand::BackColour}, {"ansiColours", ViewCommand::AnsiColours}};
  for (const Pair& p : pairs) {
    QAction* own = m_view->action(p.command);
    f.onAction(p.key, [own] { own->trigger(); });
  }
  f.onAction("clear", [this] { m_view->clearWindow(); });
}

void Application::wireTerminalMenu() {
  // Between the save entries and the font entry, in the frame's order:
  // timers, triggers, log in, log out, disconnect.
  QList<QAction*> actions;
  for (const char* key : {"timerDialog", "triggersOn", "login", "logout", "disconnect"}) {
    if (QAction* a = m_frame->action(key)) actions.append(a);
  }
  m_view->setFrameMenuActions(std::move(actions));
}

}  // namespace velko
