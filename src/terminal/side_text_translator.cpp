#include "terminal/side_text_translator.h"

#include <array>
#include <string>
#include <string_view>

#include "terminal/attribute_slot.h"
#include "terminal/byte_runs.h"

namespace velko {

namespace {

constexpr char kEsc = 0x1B;

enum class Effect { Colour, Reset, Bold, None };

struct SequenceRow {
  std::string_view bytes;  // after the ESC
  Effect effect;
  int colour;
};

// The windows compare whole sequences, final byte included, so no entry is
// the start of another and the order of the rows does not matter.
constexpr SequenceRow kSequences[] = {
    {"[30m", Effect::Colour, 0},    {"[31m", Effect::Colour, 1},    {"[32m", Effect::Colour, 2},
    {"[34m", Effect::Colour, 3},    {"[35m", Effect::Colour, 4},    {"[33m", Effect::Colour, 5},
    {"[36m", Effect::Colour, 6},    {"[37m", Effect::Colour, 7},    {"[1;31m", Effect::Colour, 9},
    {"[1;32m", Effect::Colour, 10}, {"[1;34m", Effect::Colour, 11}, {"[1;35m", Effect::Colour, 12},
    {"[1;33m", Effect::Colour, 13}, {"[1;36m", Effect::Colour, 14}, {"[1;37m", Effect::Colour, 15},
    // The background codes colour the text as well: these windows have no
    // background colours of their own.
    {"[40m", Effect::Colour, 0},    {"[41m", Effect::Colour, 1},    {"[42m", Effect::Colour, 2},
    {"[44m", Effect::Colour, 3},    {"[45m", Effect::Colour, 4},    {"[43m", Effect::Colour, 5},
    {"[46m", Effect::Colour, 6},    {"[47m", Effect::Colour, 7},    {"[41;1m", Effect::Colour, 9},
    {"[42;1m", Effect::Colour, 10}, {"[44;1m", Effect::Colour, 11}, {"[45;1m", Effect::Colour, 12},
    {"[43;1m", Effect::Colour, 13}, {"[46;1m", Effect::Colour, 14}, {"[47;1m", Effect::Colour, 15},
    {"[2;37;0m", Effect::Reset, 7}, {"[1m", Effect::Bold, 0},       {"[2;25r", Effect::None, 0},
    {"[1;24r", Effect::None, 0},
};

// Table index -> the SGR colour the terminal's interpreter gives it.
constexpr int kSgrOfIndex[8] = {30, 31, 32, 34, 35, 33, 36, 37};

// The row whose sequence starts at text[pos] (an ESC), or null.
const SequenceRow* matchSequence(std::string_view text, std::size_t pos) {
  const std::string_view rest = text.substr(pos + 1);
  if (rest.size() < 3 || rest[0] != '[') return nullptr;
  for (const SequenceRow& row : kSequences) {
    // Every row starts with "[" and a digit: the digit rules out most rows.
    if (row.bytes[1] == rest[1] && rest.starts_with(row.bytes)) return &row;
  }
  return nullptr;
}

AttributeSlot slotOf(int colour, bool bold) {
  AttributeSlot slot;
  slot.fg = kSgrOfIndex[colour & 7];
  slot.fgBright = colour >= 8;
  slot.bold = bold;
  return slot;
}

// The prefix of every colour, plain and bold, built once.
const std::string& prefixOf(int colour, bool bold) {
  static const std::array<std::string, 32> prefixes = [] {
    std::array<std::string, 32> out;
    for (int c = 0; c < 16; ++c) {
      out[static_cast<std::size_t>(c)] = BuildAttributePrefix(slotOf(c, false));
      out[static_cast<std::size_t>(16 + c)] = BuildAttributePrefix(slotOf(c, true));
    }
    return out;
  }();
  return prefixes[static_cast<std::size_t>((bold ? 16 : 0) + (colour & 15))];
}

// The bytes these windows show: the printable ones, line feeds and tabs.
bool shown(char b) { return static_cast<unsigned char>(b) >= 0x20 || b == '\n' || b == '\t'; }

}  // namespace

const std::array<Rgb, 16>& SideColourTable() {
  static const std::array<Rgb, 16> table = {{
      {0, 0, 0},     {128, 0, 0},   {0, 128, 0},   {0, 0, 128},   {128, 0, 128}, {128, 128, 0},
      {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0}, {0, 255, 0},   {0, 0, 255},
      {255, 0, 255}, {255, 255, 0}, {0, 255, 255}, {255, 255, 255},
  }};
  return table;
}

ColourSettings SideColourSettings(const Rgb& background) {
  ColourSettings s;
  s.table.prop0 = false;
  s.table.prop1 = false;
  // The terminal's table is in SGR order (black, red, green, yellow, blue,
  // ...); the side windows number the same colours differently.
  const auto& side = SideColourTable();
  for (int i = 0; i < 16; ++i) {
    s.table.palette[static_cast<std::size_t>((i >= 8 ? 8 : 0) + kSgrOfIndex[i & 7] - 30)] =
        side[static_cast<std::size_t>(i)];
  }
  s.textColour = side[7];
  s.backColour = background;
  s.ansiEnabled = true;
  return s;
}

TerminalOptions SideWindowOptions(int maxLines) {
  TerminalOptions o;
  // One slot more than the limit: the count reaches it, with the empty line
  // after the last line end, before the block of old lines goes.
  o.bufferSize = maxLines + 1;
  // The windows wrap at their own width, whatever the terminal's is.
  o.maxWidth = 1024;
  o.tabSize = 8;
  o.boldAsHigh = false;
  return o;
}

std::string SideTextTranslator::translate(std::string_view text) {
  std::string out;
  translate(text, out);
  return out;
}

void SideTextTranslator::translate(std::string_view text, std::string& out) {
  out.clear();
  out.reserve(text.size() + 16);
  std::size_t pos = 0;
  while (pos <= text.size()) {
    // A segment starts fresh: the current colour, no bold. ESC is below
    // every second byte of a GBK character, so a plain byte search is
    // character-aligned here.
    bool bold = false;
    if (pos < text.size() && text[pos] == kEsc) {
      if (const SequenceRow* row = matchSequence(text, pos)) {
        if (row->effect == Effect::Colour || row->effect == Effect::Reset) m_colour = row->colour;
        if (row->effect == Effect::Bold) bold = true;
        pos += 1 + row->bytes.size();
      } else {
        ++pos;  // only the ESC of an unknown sequence goes
      }
    }
    std::size_t end = text.find(kEsc, pos);
    if (end == std::string_view::npos) end = text.size();
    if (end > pos) out += prefixOf(m_colour, bold);
    // Other control bytes show nothing in these windows; the ring would ring
    // a BEL or step back on a BS. The shown stretches go in whole.
    for (std::size_t i = pos; i < end;) {
      std::size_t stop = i;
      while (stop < end) {
        stop += CellByteRun(text.data() + stop, end - stop);
        if (stop == end || !shown(text[stop])) break;
        ++stop;  // a line feed or a tab
      }
      out.append(text, i, stop - i);
      i = stop + 1;
    }
    if (end == text.size()) break;
    pos = end;
  }
}

}  // namespace velko
