#pragma once
// Another player's profile from the server, shown in a modal "详细资料"
// window over the frame (application-modal, no nested event loop); the
// window exists only while it is shown and deletes itself when closed.

#include <QPointer>
#include <QWidget>

#include "protocol/profile_viewer.h"

namespace velko {

class ProfileIcons;

class QtProfileViewer : public ProfileViewer {
 public:
  QtProfileViewer(ProfileIcons& icons, QWidget* parent);

  void showOtherProfile(const std::string& profileText) override;

 private:
  ProfileIcons& m_icons;
  QPointer<QWidget> m_parent;
};

}  // namespace velko
