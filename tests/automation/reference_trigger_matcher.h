#pragma once
// The matcher as it stood before the multi-pattern automaton: every live
// trigger is tried on every line behind a byte-pair filter. Kept as the
// reference that the randomised cross-check holds the fast matcher to.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "automation/trigger_match.h"
#include "automation/trigger_matcher.h"

namespace velko {
class AliasSource;
class CommandQueue;
class TriggerTable;
}  // namespace velko

namespace velko::test {

class ReferenceTriggerMatcher {
 public:
  ReferenceTriggerMatcher(const TriggerTable& table, const AliasSource& aliases, CommandQueue& queue);

  // Every trigger that fires queues its command (an alias name becomes the
  // alias's command string) with QueueCommandString, in table order.
  // `offered` is the start of this line that the triggers already had as a
  // prompt (a line cut by the end of a read): a trigger that fired on it does
  // not fire again on the whole line.
  void MatchTriggers(std::string_view line, int source, std::string_view offered = {});
  // The command of the first trigger that fires with a non-empty command,
  // after alias resolution; empty when none fires. Runs nothing.
  std::string TestTriggers(std::string_view text, int source);

  // The command that a firing trigger runs: the alias's command string when
  // the command names an alias (ASCII case-insensitively), else the command.
  std::string ResolveCommand(std::string_view command) const;

 private:
  struct Compiled {
    const char* text;
    std::uint32_t firstKey;  // into m_keys: byte pairs the line must hold
    std::uint16_t length;
    std::uint16_t keyCount;
    std::uint8_t flags;
  };
  struct Subject {
    std::string_view text;
    std::vector<std::uint8_t> starts;
    std::vector<std::uint64_t> pairs;  // one bit per byte pair present in the text
    bool ready = false;
  };

  void rebuild();
  void addKeys(Compiled& c, std::string_view text);
  bool passesFilter(const Compiled& c, const Subject& s) const;
  void prepare(Subject& subject, std::string_view text);
  void release(Subject& subject);
  // Index of the next trigger at or after `from` that fires; size() when none.
  std::size_t nextFiring(std::size_t from, std::string_view raw, int source);

  const TriggerTable& m_table;
  const AliasSource& m_aliases;
  CommandQueue& m_queue;
  std::vector<Compiled> m_compiled;
  std::vector<std::uint16_t> m_keys;
  std::uint64_t m_generation = ~std::uint64_t{0};
  // Which triggers fire on `offered`, one flag per compiled row.
  void markFiredOn(std::string_view offered, int source);

  std::string m_plainText;
  std::vector<std::uint8_t> m_firedBefore;
  Subject m_plain;
  Subject m_raw;
};

}  // namespace velko::test
