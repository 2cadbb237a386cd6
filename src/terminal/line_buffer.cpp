#include "terminal/line_buffer.h"

#include <algorithm>
#include <cstring>

#include "common/gbk.h"
#include "terminal/byte_runs.h"

namespace velko {

namespace {

constexpr char kEsc = 0x1B;

int evenWidth(int cells) { return std::max(2, cells - cells % 2); }

// Whether a character is open after `run` bytes that take a cell, open
// before them or not. Byte by byte a lead byte opens one unless it closes
// one, any other byte leaves none open; every lead byte can also close one,
// so the state flips along the lead bytes that end the run and is shut
// before them.
bool openAfter(const char* p, std::size_t run, bool open) {
  if (!gbktext::isLeadByte(static_cast<unsigned char>(p[run - 1]))) return false;
  // Short runs are counted here, long ones a block at a time.
  std::size_t leads = 1;
  if (run >= 16) {
    leads = LeadByteRunBefore(p + run, run);
  } else {
    while (leads < run && gbktext::isLeadByte(static_cast<unsigned char>(p[run - 1 - leads]))) ++leads;
  }
  const bool before = leads == run ? open : false;
  return before != ((leads & 1) != 0);
}

// `text` without the CR of every CR LF, in `out` when it has one.
std::string_view withoutCrBeforeLf(std::string_view text, std::string& out) {
  if (text.find("\r\n") == std::string_view::npos) return text;
  out.clear();
  std::size_t from = 0;
  for (std::size_t cr = text.find("\r\n"); cr != std::string_view::npos; cr = text.find("\r\n", from)) {
    out.append(text, from, cr - from);
    from = cr + 1;  // the LF stays
  }
  out.append(text, from);
  return out;
}

}  // namespace

LineBuffer::LineBuffer(const TerminalOptions& options, LineInterpreter interpreter)
    : m_interpreter(interpreter),
      m_rows(std::clamp(options.bufferSize < 1 ? 1000 : options.bufferSize, 1, kMaxBufferSize)),
      m_maxWidth(options.maxWidth),
      // "max_width" 0: the lines wrap where the window ends (80 until it is laid out).
      m_wrapWidth(evenWidth(options.maxWidth > 0 ? options.maxWidth : 80)) {
  m_interpret.tabSize = options.tabSize > 0 ? options.tabSize : 2;
  m_interpret.boldAsHigh = options.boldAsHigh;
  m_prefix = BuildAttributePrefix(m_prefixSlot);
}

void LineBuffer::AppendOutput(const std::string& text, bool newline, bool flush) {
  if (!flush) {
    m_queue += text;
    if (newline) m_queue += '\n';
    return;
  }
  if (!m_queue.empty()) {
    m_queue += text;
    if (newline) m_queue += '\n';
    // The ring calls out to nobody while it takes text: the queue can go in as it is.
    m_column = AddText(m_column, m_queue);
    m_queue.clear();
    return;
  }
  m_column = AddText(m_column, text);
  if (newline) m_column = AddText(m_column, "\n");
}

void LineBuffer::FlushOutput() {
  if (m_queue.empty()) return;
  m_column = AddText(m_column, m_queue);
  m_queue.clear();
}

std::string_view LineBuffer::line(int index) const {
  int n = lineCount();
  return m_rows.row(((index % n) + n) % n);
}

void LineBuffer::setColumns(int columns) {
  if (m_maxWidth <= 0) {
    m_wrapWidth = evenWidth(columns);
    return;
  }
  int limit = m_maxWidth - m_maxWidth % 2;
  m_wrapWidth = evenWidth(columns >= limit ? limit : columns);
}

const std::string& LineBuffer::linePrefix() {
  if (!(m_slots[0] == m_prefixSlot)) {
    m_prefixSlot = m_slots[0];
    m_prefix = BuildAttributePrefix(m_prefixSlot);
    m_prefixChecked = false;
  }
  if (!m_prefixChecked) {
    AttributeSlot again = m_prefixSlot;
    m_interpreter(0, 0, m_prefix, again, m_interpret, nullptr);
    m_prefixKeeps = again == m_prefixSlot;
    m_prefixChecked = true;
  }
  return m_prefix;
}

void LineBuffer::storeBytes(std::string_view bytes) {
  if (m_lineEmpty) {
    const std::string& prefix = linePrefix();
    m_rows.assign(m_head, prefix);
    m_rowSkip = m_prefixKeeps ? prefix.size() : 0;
    m_lineEmpty = false;
  }
  m_rows.append(m_head, bytes);
  ++m_changes;
}

void LineBuffer::endLine(std::string_view segment, bool atBottom, int& completed) {
  storeBytes(segment);
  carryAttributes(m_rows.row(m_head).substr(m_rowSkip));
  if (atBottom) ++completed;
  if (m_ended < lineCount() - 1) ++m_ended;
  m_head = (m_head + 1) % lineCount();
  m_rows.clear(m_head);
  m_lineEmpty = true;
}

template <class LineEnd>
std::size_t LineBuffer::walk(std::string_view text, EscapeState& escape, bool& midChar, int& col,
                             std::uint64_t& bells, LineEnd&& lineEnd) const {
  const int tab = m_interpret.tabSize;
  const int wrap = m_wrapWidth;
  std::size_t segmentStart = 0;
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    const char b = text[i];
    const auto u = static_cast<unsigned char>(b);
    // Most bytes: one that takes a cell outside a sequence, well before the
    // wrap width. What the full steps below would do with it, in short.
    // Such bytes go by in runs, as far as the byte before the wrap width.
    if (u >= 0x20 && escape == EscapeState::None && col + 1 < wrap) {
      const std::size_t room = std::min(static_cast<std::size_t>(wrap - 1 - col), n - i);
      std::size_t run = 1;
      if (room >= 16) {
        run = CellByteRun(text.data() + i, room);
      } else {
        while (run < room && static_cast<unsigned char>(text[i + run]) >= 0x20) ++run;
      }
      midChar = openAfter(text.data() + i, run, midChar);
      col += static_cast<int>(run);
      i += run - 1;
      continue;
    }
    if (escape == EscapeState::Sequence) {
      const bool parameter = (b >= '0' && b <= '9') || b == ';';
      if (!parameter) escape = EscapeState::None;
      // A line end cuts the sequence short but is still the line end: the
      // sequence may go on in the next text, never past the end of its line.
      if (b != '\n') continue;
    }
    if (escape == EscapeState::Esc) {
      escape = EscapeState::None;
      if (b == '[') {
        escape = EscapeState::Sequence;
        continue;
      }
    }
    if (b == kEsc) {
      if (i + 1 < n && text[i + 1] == '[') {
        // The parameters go by in one step; the byte after them is taken as
        // any byte inside a sequence is.
        std::size_t end = i + 2;
        while (end < n && ((text[end] >= '0' && text[end] <= '9') || text[end] == ';')) ++end;
        escape = EscapeState::Sequence;
        i = end - 1;
        continue;
      }
      if (i + 1 == n) {
        escape = EscapeState::Esc;
        break;
      }
    }
    const int colBefore = col;
    if (b == '\t') {
      col += tab - (col % tab);
    } else if (b == 0x08) {
      if (col > 0) --col;
    } else if (b == 0x07) {
      ++bells;
    } else if (u >= 0x20) {
      ++col;
    }
    // Whether this byte opens a character whose second byte is still to come,
    // paired the way the painter pairs them: escape sequences (skipped above)
    // and control bytes that take no cell sit between the two bytes of a
    // character without parting them.
    if (u >= 0x20) {
      midChar = !(midChar && gbktext::isTrailByte(u)) && gbktext::isLeadByte(u);
    } else if (b == '\t' || b == 0x08 || b == '\n') {
      midChar = false;
    }

    bool endBefore = col > wrap || (col == wrap && midChar);
    // A byte that overflows an empty line (a tab wider than the line) stays
    // on it: cutting before it again would never end.
    if (endBefore && colBefore == 0 && i == segmentStart) endBefore = false;
    if (endBefore) {
      lineEnd(segmentStart, i);
      segmentStart = i;
      col = 0;
      midChar = false;
      --i;  // the byte is examined again, at column 0
      continue;
    }
    if (b == '\n' || col > wrap) {
      lineEnd(segmentStart, i + 1);
      segmentStart = i + 1;
      col = 0;
      midChar = false;
    }
  }
  return segmentStart;
}

void LineBuffer::carryAttributes(std::string_view rest) {
  // The attributes go on to the next line as this one leaves them.
  const void* found = memrchr(rest.data(), kEsc, rest.size());
  if (found == nullptr) return;  // only sequences change them
  if (m_interpreter == &InterpretAnsi) {
    // Most coloured lines end in a reset, and the reset is all that counts
    // then: ESC "[0m" or ESC "[m", the last sequence of the line, unless it
    // is the final byte of a sequence before it (ESC "[31" ESC "[0m").
    const auto at = static_cast<std::size_t>(static_cast<const char*>(found) - rest.data());
    const std::string_view last = rest.substr(at);
    const char before = at > 0 ? rest[at - 1] : 'm';
    const bool open = (before >= '0' && before <= '9') || before == ';' || before == '[';
    if (!open && (last.starts_with("\x1b[0m") || last.starts_with("\x1b[m"))) {
      m_slots[0].reset();
      return;
    }
  }
  InterpretLine(0, 0, rest, 0, nullptr);
}

int LineBuffer::AddText(int startColumn, std::string_view received) {
  const std::string_view text = withoutCrBeforeLf(received, m_withoutCr);
  const bool atBottom = m_viewAtBottom;
  // The walk's state in locals: the text's bytes could alias the members,
  // which would make every byte reload them.
  EscapeState escape = m_escape;
  bool midChar = m_midChar;
  std::uint64_t bells = 0;
  int col = startColumn;
  int completed = 0;
  const std::size_t rest = walk(text, escape, midChar, col, bells, [&](std::size_t from, std::size_t to) {
    endLine(text.substr(from, to - from), atBottom, completed);
  });
  m_escape = escape;
  m_midChar = midChar;
  m_bells += bells;
  if (atBottom) m_anchor = m_head;
  if (completed > 0) m_completedAtBottom += static_cast<std::uint64_t>(completed);
  if (rest < text.size()) storeBytes(text.substr(rest));
  return col;
}

LineBuffer::WrapCursor LineBuffer::cursor() const {
  return WrapCursor{m_column, m_midChar, static_cast<int>(m_escape), !m_lineEmpty};
}

int LineBuffer::CountLineEnds(WrapCursor& at, std::string_view received) {
  const std::string_view text = withoutCrBeforeLf(received, m_withoutCr);
  auto escape = static_cast<EscapeState>(at.escape);
  std::uint64_t bells = 0;
  int ends = 0;
  const std::size_t rest = walk(text, escape, at.midChar, at.column, bells, [&](std::size_t, std::size_t) { ++ends; });
  at.escape = static_cast<int>(escape);
  if (ends > 0) at.rowOpen = false;
  if (rest < text.size()) at.rowOpen = true;
  return ends;
}

void LineBuffer::SkipLines(int n) {
  if (n <= 0) return;
  const int size = lineCount();
  // Past a whole turn of the ring every row has been emptied once.
  for (int i = 0; i < std::min(n, size); ++i) {
    m_head = (m_head + 1) % size;
    m_rows.clear(m_head);
  }
  if (n > size) m_head = (m_head + (n - size) % size) % size;
  m_ended = std::min(m_ended + n, size - 1);
  m_lineEmpty = true;
  m_column = 0;
  m_midChar = false;
  m_escape = EscapeState::None;
  if (m_viewAtBottom) {
    m_completedAtBottom += static_cast<std::uint64_t>(n);
    m_anchor = m_head;
  }
  ++m_changes;
}

bool LineBuffer::InterpretLine(int startColumn, int row, std::string_view text, int mode, RunPainter* painter) {
  AttributeSlot& slot = m_slots[mode % 2];
  return m_interpreter(startColumn, row, text, slot, m_interpret, mode == 0 ? nullptr : painter);
}

void LineBuffer::PaintLine(int index, int startColumn, int row, RunPainter& painter) {
  m_slots[1].reset();
  InterpretLine(startColumn, row, line(index), 1, &painter);
}

void LineBuffer::Clear() {
  m_rows.clearAll();
  m_lineEmpty = true;
  m_column = 0;
  m_midChar = false;
  m_ended = 0;
  ++m_changes;
}

void LineBuffer::DropOldestLines(int n) {
  n = std::clamp(n, 0, m_ended);
  if (n == 0) return;
  // The oldest ended line sits m_ended lines behind the head.
  const int size = lineCount();
  for (int i = 0; i < n; ++i) {
    m_rows.clear(((m_head - m_ended + i) % size + size) % size);
  }
  m_ended -= n;
  ++m_changes;
}

}  // namespace velko
