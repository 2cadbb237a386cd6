/*
 * Parses a script, runs it in a new interpreter and turns a parse error or a caught exception into
 * a ScriptFailure. Objects are added beforehand and stay with the engine; each run binds them all
 * to the interpreter it makes. fail builds the stored failure with its source line, and
 * formatFailure makes the message from it.
 */
#include "automation/script/script_lexer.h"
#include "automation/script/script_engine.h"

#include <exception>
#include <new>

#include "automation/script/script_error.h"
#include "automation/script/script_parser.h"
#include "automation/script/script_source.h"
#include "common/gbk.h"
#include "common/text_codec.h"

namespace velko::script {

namespace {

constexpr std::size_t kLineTextBytes = 80;

}  // namespace

std::string formatFailure(const ScriptFailure& failure) {
  // Built with append: GCC 12 at -O3 warns falsely on chains of operator+.
  std::string out = gbk(u8"脚本错误");
  // A run stopped by a limit has number 0, so its message goes straight from the title to the
  // colon.
  if (failure.number != 0) out.append(" ").append(std::to_string(failure.number));
  out.append(": ").append(failure.description);
  if (failure.line > 0) {
    out.append(gbk(u8" (第 ")).append(std::to_string(failure.line)).append(gbk(u8" 行"));
    if (!failure.lineText.empty()) out.append(": ").append(failure.lineText);
    out.append(")");
  }
  return out;
}

ScriptEngine::ScriptEngine(ScriptEnvironment environment) : m_environment(environment) {
  m_services.ui = m_environment.ui;
  m_services.clock = m_environment.clock;
  m_services.programFolder = m_environment.programFolder;
}

ScriptEngine::~ScriptEngine() = default;

void ScriptEngine::addObject(std::string_view name, std::shared_ptr<ScriptObject> object) {
  // The id comes from m_names, the same table the parser and the interpreter are given, so it
  // agrees with the names in the script text. A name added twice keeps both entries, bound in the
  // order they were added.
  m_objects.emplace_back(m_names.intern(gbktext::toLowerAscii(name)), std::move(object));
}

void ScriptEngine::fail(int number, std::string description, int line, const std::vector<std::string>& lines) {
  ScriptFailure f;
  f.number = number;
  f.description = std::move(description);
  f.line = line;
  f.syntax = isSyntaxError(number);
  if (line > 0 && static_cast<std::size_t>(line) <= lines.size()) {
    std::string_view text = lines[static_cast<std::size_t>(line - 1)];
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    f.lineText = gbktext::truncate(text, kLineTextBytes);
    // The dots are added only when something was cut off, so the result can be 3 bytes longer than
    // the limit.
    if (f.lineText.size() < text.size()) f.lineText += "...";
  }
  m_failure = std::move(f);
}

bool ScriptEngine::run(std::string_view bytes) {
  // A script saved as UTF-8 or UTF-16 runs as its GBK text.
  const std::string text = scriptSourceAsGbk(bytes);
  const std::string_view source = text;
  // Cleared before parsing, so a clean run does not show the failure of the one before.
  m_failure.reset();
  m_statements = 0;
  ParseResult parsed = parseScript(source, m_names);
  if (!parsed.program) {
    // There is no Program to take the lines from after a parse error, so the source is split here.
    fail(parsed.errorNumber, errorDescription(parsed.errorNumber), parsed.errorLine, splitSourceLines(source));
    return false;
  }
  const Program& program = *parsed.program;
  // Declared outside the try so the handlers can read its line and statement count; it is null
  // when its construction threw. It is destroyed before parsed, whose program it was given.
  std::unique_ptr<ScriptInterpreter> interpreter;
  try {
    interpreter = std::make_unique<ScriptInterpreter>(program, m_names, m_services, m_environment.limits);
    for (const auto& [id, object] : m_objects) interpreter->bindObject(id, object);
    interpreter->run();
    m_statements = interpreter->statementsRun();
    return true;
  } catch (const ScriptError& e) {
    fail(e.number, e.description, e.line, program.lines);
  } catch (const ScriptAbort& a) {
    // A limit of 1500 ms is reported in milliseconds, one of 2000 ms as 2 seconds.
    std::string what = a.reason == AbortReason::StatementLimit
                           ? gbk(u8"脚本执行的语句超过 ") + std::to_string(m_environment.limits.maxStatements) +
                                 gbk(u8" 条, 已被停止")
                           : m_environment.limits.maxMilliseconds % 1000 != 0
                               ? gbk(u8"脚本运行超过 ") + std::to_string(m_environment.limits.maxMilliseconds) +
                                     gbk(u8" 毫秒, 已被停止")
                               : gbk(u8"脚本运行超过 ") + std::to_string(m_environment.limits.maxMilliseconds / 1000) +
                                     gbk(u8" 秒, 已被停止");
    fail(0, what, a.line != 0 ? a.line : interpreter ? interpreter->currentLine() : 0, program.lines);
    // Must follow fail, which replaces the whole failure and with it this flag.
    m_failure->stopped = true;
  } catch (const std::bad_alloc&) {
    // bad_alloc derives from std::exception, so its handler has to stand before the general one to
    // keep its own number.
    fail(err::OutOfMemory, errorDescription(err::OutOfMemory), 0, program.lines);
  } catch (const std::exception&) {
    fail(err::InternalError, errorDescription(err::InternalError), 0, program.lines);
  }
  // A failed run reports its statements too, up to where it ended.
  if (interpreter) m_statements = interpreter->statementsRun();
  return false;
}

}  // namespace velko::script
