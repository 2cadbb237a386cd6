#pragma once
// A RunPainter that keeps every run it is handed, for the terminal tests.

#include <string>
#include <vector>

#include "common/text_codec.h"
#include "terminal/run_painter.h"

namespace velko::test {

struct PaintedRun {
  int row;
  int left;
  int right;
  std::string bytes;
  AttributeSlot slot;
};

class RecordingPainter : public RunPainter {
 public:
  void paintRun(int row, int left, int right, std::string_view bytes, const AttributeSlot& slot) override {
    runs.push_back({row, left, right, std::string(bytes), slot});
  }
  // The visible cells of the recorded runs, later runs over earlier ones.
  std::string cells(int width) const {
    std::string out(static_cast<std::size_t>(width), '.');
    for (const auto& r : runs) {
      for (int i = 0; i < static_cast<int>(r.bytes.size()); ++i) {
        int c = r.left + i;
        if (c >= r.right || c < 0 || c >= width) continue;
        out[static_cast<std::size_t>(c)] = r.bytes[static_cast<std::size_t>(i)];
      }
    }
    return out;
  }
  // Every run as "[left,right) text fg/bg", the text in UTF-8 and each run
  // converted on its own: half a character shows as U+FFFD.
  std::string describe() const {
    std::string out;
    for (const auto& r : runs) {
      if (!out.empty()) out += " | ";
      out += "[" + std::to_string(r.left) + "," + std::to_string(r.right) + ") " + gbkToUtf8(r.bytes) + " " +
             std::to_string(r.slot.fg) + "/" + std::to_string(r.slot.bg);
    }
    return out;
  }
  // The runs' texts in UTF-8, each converted on its own, end to end.
  std::string text() const {
    std::string out;
    for (const auto& r : runs) out += gbkToUtf8(r.bytes);
    return out;
  }
  std::vector<PaintedRun> runs;
};

}  // namespace velko::test
