// The wildcard and trigger matcher: the input's first part is a table of
// triggers (one a line: a flag byte, then the text, then after byte 1 the
// command), the rest the lines offered to them, each also as a prompt first
// and then whole, as the receive road offers a grown line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "automation/trigger_match.h"
#include "automation/trigger_matcher.h"
#include "automation/trigger_record.h"
#include "automation/trigger_table.h"
#include "commands/interpreter_rig.h"
#include "fuzz_support.h"

namespace {

using namespace velko;

class CountingQueue : public CommandQueue {
 public:
  void QueueCommandString(const std::string&) override { ++count; }
  std::size_t count = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput in(data, size);
  const std::string_view triggerPart = in.piece('\0');
  fuzz::FuzzInput rows(reinterpret_cast<const std::uint8_t*>(triggerPart.data()), triggerPart.size());
  TriggerTable triggers;
  std::vector<TriggerRecord> records;
  while (!rows.empty() && records.size() < 64) {
    const std::string_view row = rows.piece('\n');
    fuzz::FuzzInput fields(reinterpret_cast<const std::uint8_t*>(row.data()), row.size());
    const std::uint8_t flags = fields.byte();
    TriggerRecord r;
    r.lineStart = flags & 1;
    r.sideWindow = (flags >> 1) & 1;
    r.location = (flags >> 2) & 1;
    r.colour = (flags >> 3) & 1;
    r.enabled = !((flags >> 4) & 1);
    r.setText(fields.piece('\x01'));
    r.setCommand(fields.rest());
    r.setClassName(flags & 0x20 ? "a" : "b");
    records.push_back(r);
  }
  triggers.Assign(records);
  test::MapAliases aliases;
  aliases.names["go"] = "north";
  CountingQueue queue;
  TriggerMatcher matcher(triggers, aliases, queue);

  while (!in.empty()) {
    const std::string_view line = in.piece('\n');
    const std::string_view prompt = line.substr(0, line.size() / 2);
    for (int source = 0; source < 3; ++source) {
      matcher.MatchTriggers(prompt, source);
      matcher.MatchTriggers(line, source, prompt);
      matcher.TestTriggers(line, source);
    }
    std::vector<std::uint8_t> starts;
    MarkCharStarts(line, starts);
    const GbkSubject subject{line, starts.data()};
    for (const TriggerRecord& r : records) {
      const std::size_t at = FindAligned(subject, r.text());
      if (at != std::string_view::npos && (starts[at] == 0 || line.substr(at, r.text().size()) != r.text())) std::abort();
      MatchWildcard(line, r.text());
      MatchWildcardList(line, r.text());
      IsWildcardText(r.text());
    }
  }
  triggers.SetClassEnabled("a", false);
  return 0;
}
