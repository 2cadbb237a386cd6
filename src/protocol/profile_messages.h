#pragma once
// The server's profile message ("qqinf"): digit '0' carries the player's own
// profile, which the store takes over and saves; '1' another player's, shown
// read-only. Any other digit does nothing.

namespace velko {

struct ProfileText;
class ProfileStore;
class ProfileViewer;

void HandleProfileText(const ProfileText& message, ProfileStore& store, ProfileViewer& viewer);

}  // namespace velko
