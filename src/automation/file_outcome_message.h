#pragma once
// The player's view of a load or a save: the warning each outcome shows, in
// the texts and caption the file commands have always used.

#include <string>
#include <vector>

#include "automation/automation_file.h"

namespace velko {

class UserInterface;

// The warnings an outcome shows, one message box each, in order (none for a
// success, a cancelled dialog or a file that could not be opened).
std::vector<std::string> FileOutcomeMessages(const FileOutcome& outcome);
const std::string& FileOutcomeCaption();

// Shows the outcome's warnings and hands back its code.
FileResult ShowFileOutcome(UserInterface& ui, const FileOutcome& outcome);

}  // namespace velko
