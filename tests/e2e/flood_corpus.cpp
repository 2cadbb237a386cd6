#include "e2e/flood_corpus.h"

#include <cstdio>

#include "common/text_codec.h"

namespace velko::e2e {

namespace {

// Lines of the kind a Chinese text game sends, each a little different.
std::vector<std::string> corpusTemplates() {
  return {
      "\033[1;36m" + gbk(u8"【闲聊】") + "\033[0m\033[1;33m" + gbk(u8"张三") + "\033[0m" +
          gbk(u8"：今天天气真不错，大家一起去湖边钓鱼吧！") + "%d",
      "\033[32m" + gbk(u8"你向北走去，脚下的石板路被雨水打湿了。") + "\033[0m",
      gbk(u8"    这里是乌尔马伦的城门口，高大的城墙巍然耸立，守卫们注视着来往的行人。"),
      "\033[1;31m" + gbk(u8"野狗一口咬在你的左腿上，你受了轻伤！") + "\033[0m(%d)",
      "( " + gbk(u8"你的气血：") + "\033[1;32m%d/ 900\033[0m  " + gbk(u8"精神：") + "\033[1;33m 300/ 300\033[0m )",
      gbk(u8"    明显的出口有 ") + "\033[1;37mnorth\033[0m" + gbk(u8"、") + "\033[1;37msouth\033[0m" +
          gbk(u8" 和 ") + "\033[1;37meast\033[0m" + gbk(u8"。"),
      "\033[33m" + gbk(u8"小贩") + "\033[0m" + gbk(u8"向你吆喝道：“新鲜的鱼，一两银子一条！”"),
      "\033[1;35m" + gbk(u8"【谣言】某人：听说城西的老井里藏着宝物，") + "%d" + gbk(u8"个人下去都没上来。") + "\033[0m",
      gbk(u8"你从背包里拿出一块干粮吃了下去，感觉好多了。"),
      "\033[36m" + gbk(u8"一阵凉风从湖面吹过，芦苇沙沙作响。") + "\033[0m",
  };
}

}  // namespace

// related: every line holds 你, so every line also goes to the related side window.
std::string makeFloodCorpus(int lines, std::size_t& bytes, bool related) {
  std::vector<std::string> templates = corpusTemplates();
  if (related)
    for (std::string& t : templates)
      if (t.find(gbk(u8"你")) == std::string::npos) t = gbk(u8"你看见") + t;
  std::string out;
  char line[512];
  for (int i = 0; i < lines; ++i) {
    std::snprintf(line, sizeof line, templates[static_cast<std::size_t>(i) % templates.size()].c_str(), i % 1000);
    out += line;
    out += "\r\n";
  }
  bytes = out.size();
  return out;
}

// Triggers of the usual kinds (plain, line start, wildcard lists, colour),
// none of which fires on the corpus, so every line is checked against all.
std::vector<TriggerFileRow> floodTriggers(int count) {
  std::vector<TriggerFileRow> out;
  char text[128];
  for (int i = 0; i < count; ++i) {
    TriggerFileRow t;
    t.name = "t" + std::to_string(i);
    t.command = "say " + std::to_string(i);
    switch (i % 4) {
      case 0:
        std::snprintf(text, sizeof text, "%s%04d%s", gbk(u8"任务").c_str(), i, gbk(u8"完成").c_str());
        break;
      case 1:
        std::snprintf(text, sizeof text, "%s%d", gbk(u8"你获得了经验").c_str(), i);
        t.lineStart = true;
        break;
      case 2:
        std::snprintf(text, sizeof text, "*%s%d*,*%d%s*", gbk(u8"被你杀死了").c_str(), i, i, gbk(u8"逃走了").c_str());
        break;
      default:
        std::snprintf(text, sizeof text, "\033[1;3%dm%s%d", i % 8, gbk(u8"警告").c_str(), i);
        t.colour = true;
        break;
    }
    t.text = text;
    out.push_back(t);
  }
  return out;
}

}  // namespace velko::e2e
