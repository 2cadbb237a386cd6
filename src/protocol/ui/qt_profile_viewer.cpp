#include "protocol/ui/qt_profile_viewer.h"

#include "protocol/ui/qq_info.h"

namespace velko {

QtProfileViewer::QtProfileViewer(ProfileIcons& icons, QWidget* parent) : m_icons(icons), m_parent(parent) {}

void QtProfileViewer::showOtherProfile(const std::string& profileText) {
  // Application-modal without a nested event loop: the server's next
  // messages keep arriving while the window is open.
  auto* window = new CQQinfo(profileText, m_icons, m_parent);
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setWindowModality(Qt::ApplicationModal);
  window->show();
  window->raise();
  window->activateWindow();
}

}  // namespace velko
