#pragma once
// Where the command grammar finds aliases. The alias table implements it; the
// sender's worker calls it from its own thread, so implementations lock.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velko {

class AliasSource {
 public:
  virtual ~AliasSource() = default;
  // The command string of the alias with exactly this name.
  virtual std::optional<std::string> LookupAlias(std::string_view name) const = 0;
  // The same, with the name compared ASCII case-insensitively.
  virtual std::optional<std::string> FindAliasCommand(std::string_view name) const = 0;

  // A source that does not count its changes.
  static constexpr std::uint64_t kUncounted = ~std::uint64_t{0};
  // Counts the changes of the aliases (moved in the same hold of the lock as
  // the change), so a holder may keep what a lookup answered until the count
  // moves; kUncounted when the source does not count, and every lookup asks.
  virtual std::uint64_t generation() const { return kUncounted; }
};

}  // namespace velko
