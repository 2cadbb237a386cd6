#pragma once
// The flood of the end-to-end benchmarks: coloured GBK game lines of about 63
// bytes, and a trigger set of the usual kinds that never fires on them.

#include <cstddef>
#include <string>
#include <vector>

#include "e2e/trigger_fixture.h"

namespace velko::e2e {

// `lines` lines, each ending in CR LF; `bytes` is set to their size. With
// `related`, every line holds 你, so every line also goes to the related side window.
std::string makeFloodCorpus(int lines, std::size_t& bytes, bool related);
// `count` triggers: plain, line start, wildcard lists and colour ones.
std::vector<TriggerFileRow> floodTriggers(int count);

}  // namespace velko::e2e
