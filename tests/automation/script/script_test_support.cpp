/*
 * Runs one script in an engine built for that call and gathers its output, success flag and
 * failure. Source enters as GBK, and the text OutObject collected leaves as UTF-8. The local
 * shared pointer keeps that object readable after the run. outputOf returns the report instead of
 * the output when the run fails.
 */
#include "automation/script/script_test_support.h"

#include <memory>

#include "automation/script/script_error.h"
#include "automation/script/variant_ops.h"
#include "common/text_codec.h"
#include "support/recording_ui.h"

namespace velko::test {

// Expects a name already in lower case; the ids are those invoke tests for.
int OutObject::memberId(std::string_view lowerName) const {
  if (lowerName == "print") return 1;
  if (lowerName == "tick") return 2;
  return -1;
}

script::Variant OutObject::invoke(int id, script::InvokeKind, std::vector<script::Variant>& args) {
  if (id == 1) {
    // Print 1, 2 appends "1,2" and one line break.
    for (std::size_t i = 0; i < args.size(); ++i) {
      if (i) printed += ",";
      printed += args[i].isNull() ? "Null" : script::toText(args[i]);
    }
    printed += "\n";
    return {};
  }
  if (id == 2) {
    ++ticks;
    return {};
  }
  script::raise(script::err::NoSuchMember);
}

ScriptRun runScript(const std::string& utf8Source, const RunOptions& options) {
  script::ScriptEnvironment env;
  env.ui = options.ui;
  env.clock = options.clock;
  env.limits = options.limits;
  env.programFolder = options.programFolder;
  script::ScriptEngine engine(env);
  auto out = std::make_shared<OutObject>();
  engine.addObject("Out", out);
  ScriptRun run;
  run.ok = engine.run(utf8ToGbk(utf8Source));
  run.output = gbkToUtf8(out->printed);
  run.failure = engine.lastFailure();
  if (run.failure) run.report = gbkToUtf8(script::formatFailure(*run.failure));
  return run;
}

std::string outputOf(const std::string& utf8Source) {
  ScriptRun run = runScript(utf8Source);
  return run.ok ? run.output : "FAILED: " + run.report;
}

}  // namespace velko::test
