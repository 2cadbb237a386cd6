// The terminal view at the centre of the frame.
#include <QAction>

#include "application.h"
#include "core_objects.h"
#include "platform/qt/qt_user_interface.h"
#include "protocol/ui/say_to_dialog.h"
#include "shell/ui/main_frame.h"
#include "shell/ui/side_panel.h"
#include "terminal/ui/mud_view.h"

namespace velko {

// Needs the frame; the core and the side panel may come later, because the callbacks test for them
// at each call.
void Application::createTerminal() {
  CMainFrame& f = *m_frame;
  m_view = new CMudView(m_settings, m_platform->ui, &f);
  f.setTerminalView(m_view);
  // A second pointer to the same view, not another terminal.
  m_terminal = m_view;

  MudViewCallbacks callbacks;
  callbacks.sendCommand = [this](const std::string& text, bool echo) { SendCommand(text, echo); };
  callbacks.commandInput = this;
  callbacks.openSystemConfig = [this] { return openSystemConfig(); };
  // An icon asked for while there is no core is dropped, not remembered.
  callbacks.downloadIcon = [this](int n) {
    if (m_core) m_core->icons.DownloadIcon(n);
  };
  callbacks.openSayTo = [this](const std::string& name) { openSayTo(m_frame.get(), name, *this, *this, m_platform->ui); };
  callbacks.backColourChanged = [this](const QColor& colour) {
    if (m_sidePanel) m_sidePanel->setBackground(colour);
  };
  m_view->setCallbacks(std::move(callbacks));

  struct Pair {
    MenuKey key;
    ViewCommand command;
  };
  // These entries have no code of their own in the frame: each one triggers the view's action, so
  // choosing Copy in the frame's menu does just what the view's own Copy does.
  const Pair pairs[] = {{MenuKey::Copy, ViewCommand::Copy},
                        {MenuKey::SaveText, ViewCommand::SaveText},
                        {MenuKey::SaveAnsi, ViewCommand::SaveAnsi},
                        {MenuKey::Font, ViewCommand::Font},
                        {MenuKey::Background, ViewCommand::BackColour},
                        {MenuKey::AnsiColours, ViewCommand::AnsiColours}};
  for (const Pair& p : pairs) {
    // The action pointer is copied into the handler because the pairs array is gone when this
    // method returns. The view must have an action for each command listed, as the pointer is not
    // tested.
    QAction* own = m_view->action(p.command);
    f.onAction(p.key, [own] { own->trigger(); });
  }
  f.onAction(MenuKey::Clear, [this] { m_view->clearWindow(); });
}

// Call after createTerminal(), since the view is used without a test.
void Application::wireTerminalMenu() {
  // Between the save entries and the font entry, in the frame's order:
  // timers, triggers, log in, log out, disconnect.
  QList<QAction*> actions;
  for (MenuKey key : {MenuKey::TimerDialog, MenuKey::TriggersOn, MenuKey::Login, MenuKey::Logout, MenuKey::Disconnect}) {
    // An entry for which the frame has no action is left out, and the rest keep their order.
    if (QAction* a = m_frame->action(key)) actions.append(a);
  }
  m_view->setFrameMenuActions(std::move(actions));
}

}  // namespace velko
