#pragma once
// The command-line grammar shared by the typed-line interpreter (UI thread)
// and the command-string sender's worker: ";" cuts a line into items, and a
// "#" item is a client command, a repetition ("#3 north"), a wait ("#wa 500")
// or a plain command after the "#". What an item finally does is left to a
// CommandItemActions, so each road sends, pauses and reports its own way.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velko {

// Longest line or item we send: the original input and worker buffers held 4,096 bytes.
constexpr std::size_t kMaxCommandBytes = 4095;

// The 29 words whose lines are never looked up as alias names.
const std::vector<std::string>& ChannelVerbs();

// True when text holds "#" or ";" and its first word is not a channel verb.
bool IsCommandLine(std::string_view text);
// True when text holds "#" or ";".
bool HoldsCommandSyntax(std::string_view text);

// The non-empty pieces of a line cut at every ";".
std::vector<std::string> SplitCommandLine(std::string_view line);

// The pause after each send of an n-fold repetition, in milliseconds.
std::int64_t RepeatPauseMs(std::int64_t count);

// A number read the way the C library reads one ("%d", atoi): leading blanks,
// an optional sign, digits; 0 when there are none. Saturates instead of overflowing.
std::int64_t ReadNumber(std::string_view text);

class CommandItemActions {
 public:
  virtual ~CommandItemActions() = default;
  virtual void sendItem(const std::string& text) = 0;      // a plain item, echoed
  virtual void sendRepeat(const std::string& text) = 0;    // one send of a repetition
  virtual bool clientCommand(const std::string& text) = 0; // true when it was one
  // Sleeps; false when the wait was cut short and the rest of the line must be dropped.
  virtual bool pause(std::int64_t ms) = 0;
  virtual void status(const std::string& text) = 0;        // status pane 0
  virtual void report(const std::string& text) = 0;        // a line in the terminal
};

// Runs one item. Returns false when a pause was cut short.
bool RunCommandItem(const std::string& item, CommandItemActions& actions);

// Runs every piece of a line with its status texts. Returns false when cut short.
bool RunCommandPieces(std::string_view line, CommandItemActions& actions);

}  // namespace velko
