// Trigger matching on the path of every received line: 0, 100, 1,000 and
// 10,000 triggers over GBK game text with colour escapes. Reports lines/s.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "automation/alias_table.h"
#include "automation/trigger_matcher.h"
#include "automation/trigger_table.h"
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
  std::vector<std::string> phrases;  // pieces of real lines, so some triggers do fire
};

Corpus makeCorpus() {
  std::mt19937 rng(20240607);
  Corpus c;
  auto pick = [&](auto& arr) -> decltype(auto) { return arr[rng() % std::size(arr)]; };
  for (int i = 0; i < 2000; ++i) {
    std::string line;
    if (rng() % 3 == 0) line += pick(kColours);
    int words = 6 + static_cast<int>(rng() % 20);
    for (int w = 0; w < words; ++w) {
      if (rng() % 8 == 0) line += pick(kAscii);
      else line += gbk(pick(kWords));
      if (rng() % 10 == 0) line += pick(kColours);
    }
    c.lines.push_back(line);
  }
  for (int i = 0; i < 200; ++i) c.phrases.push_back(gbk(kWords[rng() % std::size(kWords)]) +
                                                    gbk(kWords[rng() % std::size(kWords)]));
  return c;
}

// Trigger texts as players write them: mostly plain phrases, some wildcard
// lists, a few line-start and colour triggers.
void fillTable(TriggerTable& table, std::size_t n, const Corpus& corpus) {
  std::mt19937 rng(7);
  table.Clear();
  for (std::size_t i = 0; i < n; ++i) {
    TriggerRecord r;
    r.enabled = rng() % 10 != 0;
    std::string text;
    switch (rng() % 10) {
      case 0: text = "*" + corpus.phrases[rng() % corpus.phrases.size()] + "*"; break;
      case 1: text = corpus.phrases[rng() % corpus.phrases.size()] + "*,*" + corpus.phrases[rng() % 200] + "*"; break;
      case 2: text = corpus.phrases[rng() % corpus.phrases.size()]; r.lineStart = 1; break;
      case 3: text = "\x1b[1;31m" + corpus.phrases[rng() % corpus.phrases.size()]; r.colour = 1; break;
      default: text = corpus.phrases[rng() % corpus.phrases.size()] + std::to_string(rng() % 100); break;
    }
    if (i % 50 == 0) text = corpus.phrases[i % corpus.phrases.size()];  // these fire
    r.setText(text);
    r.setCommand("cmd" + std::to_string(i));
    table.Add(r);
  }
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

void BM_MatchTriggers(benchmark::State& state) {
  static const Corpus corpus = makeCorpus();
  NullUi ui;
  NullFrame frame;
  AliasTable aliases(ui);
  for (int i = 0; i < 50; ++i) aliases.AddAlias("cmd" + std::to_string(i * 7), "north;south");
  TriggerTable table;
  fillTable(table, static_cast<std::size_t>(state.range(0)), corpus);
  TriggerMatcher matcher(table, aliases, frame);
  std::size_t i = 0;
  for (auto _ : state) {
    matcher.MatchTriggers(corpus.lines[i], 1);
    if (++i == corpus.lines.size()) i = 0;
  }
  state.counters["lines/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["fired/line"] = static_cast<double>(frame.queued) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MatchTriggers)->Arg(0)->Arg(100)->Arg(1000)->Arg(10000);

}  // namespace
