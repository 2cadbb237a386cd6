/*
 * Routes a parsed profile message by its digit, to the store or to the viewer.
 */
#include "protocol/profile_messages.h"

#include "protocol/profile_store.h"
#include "protocol/profile_viewer.h"
#include "protocol/server_message.h"

namespace velko {

void HandleProfileText(const ProfileText& message, ProfileStore& store, ProfileViewer& viewer) {
  switch (message.digit) {
    case '0':
      // The store refuses an empty text, and then the saved file is left as it was.
      if (store.SetProfileText(message.text)) store.SaveSelfInfo();
      break;
    case '1':
      viewer.showOtherProfile(message.text);
      break;
    default:
      break;
  }
}

}  // namespace velko
