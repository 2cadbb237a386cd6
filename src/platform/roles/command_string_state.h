#pragma once
// Whether the frame is sending a command string (an alias, a trigger's or a
// timer's commands) right now; text the server shows meanwhile stays on the
// row of the command's echo.

namespace velko {

class CommandStringState {
 public:
  virtual ~CommandStringState() = default;
  virtual bool IsSendingCommandString() const = 0;
};

}  // namespace velko
