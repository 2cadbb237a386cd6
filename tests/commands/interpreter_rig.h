#pragma once
// An interpreter wired to recording fakes: sends, sleeps and status texts
// land in one log, and typing a line is one call.

#include <map>
#include <optional>
#include <string>

#include "commands/alias_source.h"
#include "commands/command_interpreter.h"
#include "commands/direction_pad.h"
#include "commands/fake_command_input.h"
#include "commands/recording_frame.h"
#include "sites/site_record.h"

namespace velko::test {

class MapAliases : public AliasSource {
 public:
  std::optional<std::string> LookupAlias(std::string_view name) const override {
    auto it = names.find(std::string(name));
    if (it == names.end()) return std::nullopt;
    return it->second;
  }
  std::optional<std::string> FindAliasCommand(std::string_view name) const override { return LookupAlias(name); }
  std::map<std::string, std::string> names;
};

inline SiteRecord DefaultSite() {
  SiteRecord site;
  site.syntaxSwitch = 1;
  site.easyCommands = 1;
  site.numberPad = 0;
  site.firstWhoQuery = 1;
  return site;
}

struct InterpreterRig {
  InterpreterRig() {
    interpreter.setInput(&input);
    interpreter.setAliasSource(&aliases);
  }
  // Types a line into the box and presses Enter.
  void type(const std::string& line) {
    input.setText(line);
    interpreter.ProcessInputLine();
  }
  // The log without the status texts.
  std::vector<std::string> actions() const {
    std::vector<std::string> out;
    for (const std::string& s : frame.script()) {
      if (s.rfind("status:", 0) != 0) out.push_back(s);
    }
    return out;
  }

  RecordingFrame frame;
  LoggingUserInterface ui{frame};
  SiteRecord site = DefaultSite();
  DirectionPad pad{frame, site};
  CommandInterpreter interpreter{frame, frame, frame, frame,
                                 ui,    site,  pad,   [this](std::int64_t ms) { frame.sleep(ms); }};
  FakeCommandInput input;
  MapAliases aliases;
};

// n sends of command, each followed by its pause.
inline std::vector<std::string> Repeated(const std::string& command, int n, int pauseMs) {
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) {
    out.push_back(command);
    out.push_back("~" + std::to_string(pauseMs));
  }
  return out;
}

inline std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

}  // namespace velko::test
