#pragma once
// Where the command grammar finds aliases. The alias table implements it; the
// sender's worker calls it from its own thread, so implementations lock.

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
};

}  // namespace velko
