// Trigger matching on the path of every received line, over GBK game text
// with colour escapes: 0, 100, 1,000 and 10,000 triggers of the kind a robot
// holds (Chinese phrases, some wildcard lists, a few line-start and colour
// triggers), the worst case where every trigger shares the one literal that
// most lines hold, the matcher this one replaced on the same tables, and the
// rebuild after a script adds a trigger. Reports lines/s, firings per line
// and the bytes of the matcher's compact view.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "automation/alias_table.h"
#include "automation/reference_trigger_matcher.h"
#include "automation/trigger_matcher.h"
#include "automation/trigger_table.h"
#include "common/gbk.h"
#include "common/text_codec.h"
#include "platform/roles/command_queue.h"
#include "platform/user_interface.h"

namespace {

using namespace velko;

const char8_t* const kWords[] = {
    u8"你", u8"他", u8"张三", u8"李四", u8"店小二", u8"武当派", u8"少林寺", u8"长剑", u8"钢刀", u8"内力",
    u8"气血", u8"精神", u8"攻击", u8"躲闪", u8"招架", u8"受伤", u8"死了", u8"晕倒", u8"逃跑", u8"北边",
    u8"南边", u8"东边", u8"西边", u8"客栈", u8"广场", u8"大街", u8"一阵风", u8"吹过", u8"看起来", u8"十分",
    u8"疲惫", u8"手中", u8"挥舞", u8"刺向", u8"劈向", u8"左肩", u8"右腿", u8"结果", u8"没有", u8"击中",
    u8"说道", u8"告诉你", u8"听说", u8"这里", u8"明显的出口是", u8"银子", u8"黄金", u8"包子", u8"清水", u8"。",
    u8"，", u8"！", u8"：",
};
const char* const kAscii[] = {"north", "south", "hp", "100/100", "(Zhang san)", "[", "]", "  "};
const char* const kColours[] = {"\x1b[1;31m", "\x1b[32m", "\x1b[1;33m", "\x1b[36m", "\x1b[0m", "\x1b[1;37m"};

struct Corpus {
  std::vector<std::string> lines;
  std::vector<std::string> plainLines;  // the lines without their escapes
  double bytesPerLine = 0;
};

std::mt19937& rng() {
  static std::mt19937 r(20240607);
  return r;
}

const std::string& word(std::mt19937& r) { return gbk(kWords[r() % std::size(kWords)]); }

Corpus makeCorpus() {
  Corpus c;
  auto pick = [](auto& arr) -> decltype(auto) { return arr[rng()() % std::size(arr)]; };
  std::size_t bytes = 0;
  for (int i = 0; i < 2000; ++i) {
    std::string line, plain;
    if (rng()() % 3 == 0) line += pick(kColours);
    int words = 6 + static_cast<int>(rng()() % 20);
    for (int w = 0; w < words; ++w) {
      const std::string piece = rng()() % 8 == 0 ? std::string(pick(kAscii)) : word(rng());
      line += piece;
      plain += piece;
      if (rng()() % 10 == 0) line += pick(kColours);
    }
    bytes += line.size();
    c.lines.push_back(line);
    c.plainLines.push_back(plain);
  }
  c.bytesPerLine = static_cast<double>(bytes) / static_cast<double>(c.lines.size());
  return c;
}

const Corpus& corpus() {
  static const Corpus c = makeCorpus();
  return c;
}

// A phrase of `words` words, as a robot's trigger names a message.
std::string phrase(std::mt19937& r, int words) {
  std::string out;
  for (int i = 0; i < words; ++i) out += word(r);
  return out;
}

// Ten bytes or so from a third of the way into a real line (these fire).
std::string pieceOfLine(std::mt19937& r) {
  const std::string& line = corpus().plainLines[r() % corpus().plainLines.size()];
  const std::size_t from = gbktext::byteOffsetOfChar(line, gbktext::charCount(line) / 3);
  return gbktext::truncate(std::string_view(line).substr(from), 10);
}

void fillTable(TriggerTable& table, std::size_t n) {
  std::mt19937 r(7);
  std::vector<TriggerRecord> records;
  for (std::size_t i = 0; i < n; ++i) {
    TriggerRecord rec;
    rec.enabled = r() % 10 != 0;
    std::string text;
    switch (r() % 20) {
      case 0: case 1: text = "*" + phrase(r, 3) + "*"; break;
      case 2: text = phrase(r, 2) + "*" + phrase(r, 1) + "*,*" + phrase(r, 3) + "*"; break;
      case 3: text = "*" + phrase(r, 1) + "??" + phrase(r, 2) + "*"; break;
      case 4: text = phrase(r, 3); rec.lineStart = 1; break;
      case 5: text = "\x1b[1;31m" + phrase(r, 2); rec.colour = 1; break;
      case 6: text = pieceOfLine(r); break;  // these fire
      default: text = phrase(r, 3 + static_cast<int>(r() % 2)); break;
    }
    rec.setText(text);
    rec.setCommand("cmd" + std::to_string(i));
    records.push_back(rec);
  }
  table.Assign(std::move(records));
}

// Every trigger holds one literal that most lines hold, and nothing longer:
// the automaton names them all on every such line.
void fillSharedLiteral(TriggerTable& table, std::size_t n) {
  std::vector<TriggerRecord> records;
  const std::string common = gbk(u8"你");
  for (std::size_t i = 0; i < n; ++i) {
    TriggerRecord rec;
    rec.enabled = 1;
    rec.setText("*" + common + "*" + std::to_string(10 + i % 90));
    rec.setCommand("cmd" + std::to_string(i));
    records.push_back(rec);
  }
  table.Assign(std::move(records));
}

class NullFrame : public CommandQueue {
 public:
  void QueueCommandString(const std::string&) override { ++queued; }
  long queued = 0;
};

class NullUi : public UserInterface {
 public:
  MessageResult messageBox(const std::string&, const std::string&, MessageButtons, MessageIcon) override {
    return MessageResult::Ok;
  }
  void notice(const std::string&, const std::string&) override {}
  std::optional<std::string> openFileDialog(const std::string&, const std::string&, const std::string&) override {
    return std::nullopt;
  }
  std::optional<std::string> saveFileDialog(const std::string&, const std::string&, const std::string&,
                                            const std::string&) override {
    return std::nullopt;
  }
  std::optional<std::string> inputBox(const std::string&, const std::string&, const std::string&) override {
    return std::nullopt;
  }
  void setStatusText(int, const std::string&) override {}
  void beep() override {}
};

struct Fixture {
  NullUi ui;
  NullFrame frame;
  AliasTable aliases{ui};
  TriggerTable table;
  Fixture() {
    for (int i = 0; i < 50; ++i) aliases.AddAlias("cmd" + std::to_string(i * 7), "north;south");
  }
};

template <class Matcher>
void runLines(benchmark::State& state, Fixture& f, Matcher& matcher) {
  const Corpus& c = corpus();
  std::size_t i = 0;
  for (auto _ : state) {
    matcher.MatchTriggers(c.lines[i], 1);
    if (++i == c.lines.size()) i = 0;
  }
  state.counters["lines/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["fired/line"] = static_cast<double>(f.frame.queued) / static_cast<double>(state.iterations());
  state.counters["bytes/line"] = c.bytesPerLine;
}

void BM_MatchTriggers(benchmark::State& state) {
  Fixture f;
  fillTable(f.table, static_cast<std::size_t>(state.range(0)));
  TriggerMatcher matcher(f.table, f.aliases, f.frame);
  runLines(state, f, matcher);
  state.counters["tested/line"] = static_cast<double>(matcher.testedCount()) / static_cast<double>(state.iterations());
  state.counters["view bytes"] = static_cast<double>(matcher.memoryBytes());
}
BENCHMARK(BM_MatchTriggers)->Arg(0)->Arg(100)->Arg(1000)->Arg(10000);

void BM_MatchTriggersSharedLiteral(benchmark::State& state) {
  Fixture f;
  fillSharedLiteral(f.table, static_cast<std::size_t>(state.range(0)));
  TriggerMatcher matcher(f.table, f.aliases, f.frame);
  runLines(state, f, matcher);
  state.counters["tested/line"] = static_cast<double>(matcher.testedCount()) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MatchTriggersSharedLiteral)->Arg(100)->Arg(1000);

// The matcher before the automaton, on the same tables, for the comparison.
void BM_ReferenceMatcher(benchmark::State& state) {
  Fixture f;
  fillTable(f.table, static_cast<std::size_t>(state.range(0)));
  test::ReferenceTriggerMatcher matcher(f.table, f.aliases, f.frame);
  runLines(state, f, matcher);
}
BENCHMARK(BM_ReferenceMatcher)->Arg(0)->Arg(100)->Arg(1000)->Arg(10000);

// A script adds a trigger: the next line rebuilds the whole compact view.
void BM_RebuildAfterAdd(benchmark::State& state) {
  Fixture f;
  fillTable(f.table, static_cast<std::size_t>(state.range(0)));
  TriggerMatcher matcher(f.table, f.aliases, f.frame);
  const std::string& line = corpus().lines[0];
  bool on = true;
  for (auto _ : state) {
    f.table.SetEnabled(0, on = !on);
    matcher.MatchTriggers(line, 1);
  }
  state.counters["view bytes"] = static_cast<double>(matcher.memoryBytes());
}
BENCHMARK(BM_RebuildAfterAdd)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
