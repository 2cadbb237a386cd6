#pragma once
// A RunPainter that keeps every run it is handed, for the terminal tests.

#include <string>
#include <vector>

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
  std::vector<PaintedRun> runs;
};

}  // namespace velko::test
