#include "terminal/ansi_interpreter.h"

#include <string>

#include "common/gbk.h"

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
  // The last byte of the run is a lead byte the painter would pair with the
  // next byte of the run.
  bool leadOpen = false;
  // A lead byte whose run an escape sequence ended. Servers colour a line
  // byte by byte and now and then put a sequence between the two bytes of a
  // character; painted as the tail of one run and the head of the next, each
  // half would be a blank cell. So the lead byte waits, with the colours in
  // force at it, for the next printable byte.
  bool held = false;
  char heldLead = 0;
  int heldColumn = 0;
  AttributeSlot heldSlot{};

  void flushRun(int right) {
    if (painter && !run.empty()) painter->paintRun(row, runStart, right, run, slot);
    run.clear();
    leadOpen = false;
  }

  // The run ends at an escape sequence. An open lead byte at the cursor is
  // held back instead of painted; with the cursor moved back by a CR its
  // cell is not the lead's own, and it is painted as ever.
  void flushBeforeSequence() {
    if (leadOpen && col == runStart + static_cast<int>(run.size())) {
      held = true;
      heldLead = run.back();
      heldColumn = col - 1;
      heldSlot = slot;
      run.pop_back();
      flushRun(heldColumn);
    } else {
      flushRun(col);
    }
    runStart = col;
  }

  // The held lead byte meets the printable byte `next`, or -1 for anything
  // that ends a character (TAB, BS, a line end, the end of the text). True
  // when the two were painted as one character over the lead's two cells.
  bool resolveHeld(int next) {
    if (!held) return false;
    held = false;
    const bool pair = next >= 0 && gbktext::isTrailByte(static_cast<unsigned char>(next));
    if (painter) {
      const char bytes[2] = {heldLead, static_cast<char>(next)};
      const int width = pair ? 2 : 1;
      painter->paintRun(row, heldColumn, heldColumn + width,
                        std::string_view(bytes, static_cast<std::size_t>(width)), heldSlot);
    }
    return pair;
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
  // the sequence, or npos when the text ends inside it. The final byte is
  // found first and the parameters are then walked once, so a sequence of a
  // million parameters costs what its bytes cost.
  std::size_t parseParameters(std::string_view text, std::size_t q) {
    std::size_t f = q;
    while (f < text.size() && (isDigit(text[f]) || text[f] == ';')) ++f;
    if (f >= text.size()) return std::string_view::npos;
    if (text[f] != 'm') return f + 1;  // cursor movement, erasing ...: no effect
    for (std::size_t j = q;;) {
      int v = 0;
      while (isDigit(text[j])) {
        // A server may send any number of digits; past 9999 the value means nothing anyway.
        if (v < 10000) v = v * 10 + (text[j] - '0');
        ++j;
      }
      const bool last = j == f;
      if (last) {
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
      ++j;
      if (last) return j;
    }
  }
};

}  // namespace

bool InterpretAnsi(int startColumn, int row, std::string_view text, AttributeSlot& slot,
                   const InterpretOptions& options, RunPainter* painter) {
  Walk w{row, slot, options, painter, {}, startColumn, startColumn};
  if (painter == nullptr) {
    // Nothing to paint: only the colour sequences change the slot.
    for (std::size_t i = text.find("\x1b["); i != std::string_view::npos; i = text.find("\x1b[", i)) {
      w.paramIndex = 0;
      w.bgSeen = false;
      i = w.parseParameters(text, i + 2);
      if (i == std::string_view::npos) return true;
    }
    return false;
  }
  const int tab = options.tabSize > 0 ? options.tabSize : 2;
  std::size_t i = 0;
  while (i < text.size()) {
    char b = text[i];
    if (b == kBs) {
      w.resolveHeld(-1);
      w.flushRun(w.col);
      if (w.col > 0) --w.col;
      w.runStart = w.col;
      ++i;
      continue;
    }
    if (b == kEsc && i + 1 < text.size() && text[i + 1] == '[') {
      w.flushBeforeSequence();
      w.paramIndex = 0;
      w.bgSeen = false;
      i = w.parseParameters(text, i + 2);
      if (i == std::string_view::npos) {
        w.resolveHeld(-1);
        return true;
      }
      continue;
    }
    unsigned char u = static_cast<unsigned char>(b);
    if (b == '\n' || b == '\r') {
      w.resolveHeld(-1);
      w.col = 0;
    } else if (b == '\t') {
      w.resolveHeld(-1);
      int n = tab - (w.col % tab);
      w.run.append(static_cast<std::size_t>(n), ' ');
      w.col += n;
      w.leadOpen = false;
    } else if (u >= 0x20) {
      if (w.resolveHeld(u)) {
        // The second byte keeps its own cell; the run goes on after it.
        ++w.col;
        w.runStart = w.col;
        ++i;
        continue;
      }
      // The pairing the painter will do over the run, byte by byte.
      w.leadOpen = !(w.leadOpen && gbktext::isTrailByte(u)) && gbktext::isLeadByte(u);
      w.run += b;
      ++w.col;
    }
    // Other control bytes take no cell and are left out of the run, so the
    // bytes either side of them still pair; a held lead byte waits on too.
    ++i;
  }
  w.resolveHeld(-1);
  w.flushRun(w.runStart + static_cast<int>(w.run.size()));
  return false;
}

}  // namespace velko
