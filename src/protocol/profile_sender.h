#pragma once
// "修改" on the profile sheet: the whole profile goes to the server as one
// "qqinfo set ..." command, then the icon as "icon <number>"; half a second
// later, without blocking, the profile is written to "selfinfo.dat".

#include <string>

#include "common/signal.h"
#include "protocol/profile_pages.h"

namespace velko {

class CommandSink;
class ProfileStore;
class Scheduler;

struct ProfileCommand {
  std::string message;      // "qqinfo set " and the profile text, ready for the line
  std::string profileText;  // the profile text as the sheet keeps it
};

// The command of the pages: each line break of the text becomes "$$", each
// "'" becomes "‘" and each backslash "、" (character-aligned: the second byte
// of a GBK character is never touched), so that the command is one line.
ProfileCommand BuildProfileCommand(const ProfilePages& pages);

class ProfileSender {
 public:
  static constexpr int saveTimer = 74;  // on the frame's scheduler
  static constexpr int pauseMs = 500;

  ProfileSender(CommandSink& sink, Scheduler& scheduler, ProfileStore& store);
  ~ProfileSender();
  ProfileSender(const ProfileSender&) = delete;
  ProfileSender& operator=(const ProfileSender&) = delete;

  // Keeps the profile text in the store (which asks for a missing icon file), sends both commands without echo
  // and starts the pause before the save.
  void send(const ProfilePages& pages);
  // True from send() until the profile is saved (the sheet shows a wait cursor).
  bool pausing() const { return m_pausing; }
  Signal<bool>& onPausing() { return m_onPausing; }

 private:
  CommandSink& m_sink;
  Scheduler& m_scheduler;
  ProfileStore& m_store;
  bool m_pausing = false;
  Signal<bool> m_onPausing;
};

}  // namespace velko
