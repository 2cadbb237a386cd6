// The command interpreter with a recording frame: each input line is typed
// into the command box and sent, with a few aliases defined (the
// rig's interpreter is not used: its sleep cannot stop a line); the same lines
// also go through the client "#" commands and the command grammar alone.
// Sleeps are the frame's virtual clock, so a long pause costs nothing.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "commands/client_commands.h"
#include "commands/command_grammar.h"
#include "commands/interpreter_rig.h"
#include "fuzz_support.h"

namespace {

using namespace velko;

class CountingActions : public CommandItemActions {
 public:
  void sendItem(const std::string&) override { ++count; }
  void sendRepeat(const std::string&) override { ++count; }
  bool clientCommand(const std::string& text) override { return !text.empty() && text.front() == '#'; }
  bool pause(std::int64_t) override { return ++count < 10000; }
  void status(const std::string&) override {}
  void report(const std::string&) override {}
  std::size_t count = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput in(data, size);
  test::InterpreterRig rig;
  // The rig's sleep only moves the virtual clock; a typed repetition of
  // millions is the player's to stop (as the window's stop does), so the
  // target stops a line after a few hundred pauses.
  // The stop is for good (it is the exit's), so a stopped interpreter is replaced.
  int pauses = 0;
  bool stopped = false;
  std::optional<CommandInterpreter> interpreter;
  auto makeInterpreter = [&] {
    interpreter.emplace(rig.frame, rig.frame, rig.frame, rig.frame, rig.ui, rig.site, rig.pad, [&](std::int64_t) {
      if (++pauses % 300 == 0) {
        interpreter->AbortRunningLine();
        stopped = true;
      }
    });
    interpreter->setInput(&rig.input);
    interpreter->setAliasSource(&rig.aliases);
    stopped = false;
  };
  makeInterpreter();
  const std::uint8_t flags = in.byte();
  rig.site.syntaxSwitch = flags & 1;
  rig.site.easyCommands = (flags >> 1) & 1;
  rig.site.numberPad = (flags >> 2) & 1;
  rig.frame.connected = !((flags >> 3) & 1);
  rig.aliases.names["k"] = "kill $1;look";
  rig.aliases.names["go"] = "#3 n;s";
  rig.aliases.names["self"] = "self";
  ClientCommands client(rig.frame, rig.frame);

  while (!in.empty()) {
    const std::string line(in.piece('\n'));
    rig.input.setText(line);
    interpreter->ProcessInputLine();
    if (stopped) makeInterpreter();
    client.Run(line);
    IsCommandLine(line);
    HoldsCommandSyntax(line);
    SplitCommandLine(line);
    ReadNumber(line);
    CountingActions actions;
    RunCommandPieces(line, actions);
  }
  return 0;
}
