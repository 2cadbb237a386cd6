#pragma once
// MudHost.Wait on Qt: the script pauses, the window keeps repainting and the
// socket keeps reading; the player's clicks and keys wait until the script
// goes on, so nothing can start a second script meanwhile.

namespace velko {

void waitKeepingWindowAlive(int ms);

}  // namespace velko
