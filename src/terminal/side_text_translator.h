#pragma once
// The side windows' own sequences. Their text comes from the same servers as
// the terminal's, but they know only a short table of exact sequences: a
// colour of their own sixteen, the reset, bold and the two scroll regions
// (dropped). Anything else loses its ESC and its other bytes are shown.
//
// The text is translated once, when it is added, into the ring's own form:
// each segment (an ESC and what follows it up to the next ESC) begins with
// the attribute prefix of the terminal's interpreter, and no other escape
// byte is left. The ring then cuts, wraps, stores, paints, copies and saves
// side-window lines exactly as it does the terminal's, and a flood of them
// costs what the terminal's lines cost. Interpreting the table per stored
// line instead would not work: the ring skips every ESC "[" sequence when it
// counts cells, so an unknown ESC[5m would be shown by the painter yet
// measured as nothing by the wrap; and the current colour belongs to both
// windows together, not to one ring's line-to-line state.

#include <array>
#include <string>
#include <string_view>

#include "terminal/ansi_colours.h"
#include "terminal/terminal_options.h"

namespace velko {

// The side windows' colour table, index 0 ... 15.
const std::array<Rgb, 16>& SideColourTable();

// What the side windows paint with: their own table on the given background.
// Their interpreter reads ESC[1m as bold (not bright), so that bold stays a
// font and never changes a colour.
ColourSettings SideColourSettings(const Rgb& background);

// The ring options of a side window that keeps `maxLines` lines, counting
// the line being received.
TerminalOptions SideWindowOptions(int maxLines);

// The colour state shared by both windows, kept from one text to the next.
class SideTextTranslator {
 public:
  // The text in the ring's form, the current colour moved on by its sequences.
  std::string translate(std::string_view text);
  // The same into `out` (emptied first), whose capacity a caller that adds
  // line after line keeps from one to the next.
  void translate(std::string_view text, std::string& out);
  // The current colour, an index of SideColourTable().
  int colour() const { return m_colour; }

 private:
  int m_colour = 7;  // RGB(192, 192, 192)
};

}  // namespace velko
