#include "terminal/ansi_interpreter.h"

#include <string>

namespace velko {

namespace {

constexpr char kEsc = 0x1B;
constexpr char kBs = 0x08;

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

// State of one walk over a text; the run is the printable text not yet painted.
struct Walk {
  int row;
  AttributeSlot& slot;
  const InterpretOptions& options;
  RunPainter* painter;
  std::string run;
  int runStart;
  int col;
  bool pendingBright = false;
  int paramIndex = 0;
  bool bgSeen = false;

  void flushRun(int right) {
    if (painter && !run.empty()) painter->paintRun(row, runStart, right, run, slot);
    run.clear();
  }

  void applyParameter(int v) {
    switch (v) {
      case 0:
        slot.reset();
        pendingBright = false;
        return;
      case 1:
        if (paramIndex == 0 && !options.boldAsHigh) {
          slot.bold = true;
        } else {
          pendingBright = true;
        }
        return;
      default:
        break;
    }
    if (v >= 30 && v <= 37) {
      slot.fg = v;
      bgSeen = false;
    } else if (v >= 40 && v <= 47) {
      slot.bg = v;
      bgSeen = true;
    }
  }

  // Parses the parameters of a sequence from q. Returns the position after
  // the sequence, or npos when the text ends inside it.
  std::size_t parseParameters(std::string_view text, std::size_t q) {
    for (;;) {
      std::size_t f = q;
      while (f < text.size() && (isDigit(text[f]) || text[f] == ';')) ++f;
      if (f >= text.size()) return std::string_view::npos;
      if (text[f] != 'm') return f + 1;  // cursor movement, erasing ...: no effect
      std::size_t j = q;
      int v = 0;
      while (isDigit(text[j])) {
        // A server may send any number of digits; past 9999 the value means nothing anyway.
        if (v < 10000) v = v * 10 + (text[j] - '0');
        ++j;
      }
      char t = text[j];
      if (t == 'm') {
        if (pendingBright) {
          if (bgSeen) {
            slot.bgBright = true;
          } else {
            slot.fgBright = true;
          }
        }
      } else {
        ++paramIndex;
      }
      applyParameter(v);
      q = j + 1;
      if (t == 'm') return q;
    }
  }
};

}  // namespace

bool InterpretAnsi(int startColumn, int row, std::string_view text, AttributeSlot& slot,
                   const InterpretOptions& options, RunPainter* painter) {
  const int tab = options.tabSize > 0 ? options.tabSize : 2;
  Walk w{row, slot, options, painter, {}, startColumn, startColumn};
  std::size_t i = 0;
  while (i < text.size()) {
    char b = text[i];
    if (b == kBs) {
      w.flushRun(w.col);
      if (w.col > 0) --w.col;
      w.runStart = w.col;
      ++i;
      continue;
    }
    if (b == kEsc && i + 1 < text.size() && text[i + 1] == '[') {
      w.flushRun(w.col);
      w.runStart = w.col;
      w.paramIndex = 0;
      w.bgSeen = false;
      i = w.parseParameters(text, i + 2);
      if (i == std::string_view::npos) return true;
      continue;
    }
    unsigned char u = static_cast<unsigned char>(b);
    if (b == '\n' || b == '\r') {
      w.col = 0;
    } else if (b == '\t') {
      int n = tab - (w.col % tab);
      w.run.append(static_cast<std::size_t>(n), ' ');
      w.col += n;
    } else if (u >= 0x20) {
      w.run += b;
      ++w.col;
    }
    ++i;
  }
  w.flushRun(w.runStart + static_cast<int>(w.run.size()));
  return false;
}

}  // namespace velko
