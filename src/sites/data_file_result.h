#pragma once
// What reading "Sarvo.DAT" or a character data file came to, and the warning
// each outcome shows the player. The readers only report; the one who asked
// shows the warning, once.

#include <string>

namespace velko {

class UserInterface;

enum class DataFileResult {
  Ok,
  Absent,        // no such file (a first run, a new character); nothing shown
  CannotOpen,    // there but unreadable; nothing shown
  WrongKind,     // "Sarvo.DAT" of another kind
  WrongVersion,  // a character data file of another version, or a short one
};

// The warning of an outcome; empty for those that show none.
std::string DataFileMessage(DataFileResult result);
// Shows the outcome's warning, if any, and hands the result back.
DataFileResult ShowDataFileResult(UserInterface& ui, DataFileResult result);

}  // namespace velko
