#pragma once
// What a click, a double-click or a context-menu command does with the word
// under the pointer. The view carries the result out through its callbacks.

#include <string>
#include <vector>

#include "terminal/word_finder.h"

namespace velko {

enum class WordActionType { None, InsertIntoInput, SendCommand, OpenAddress, SayTo, SelectLine };

struct WordAction {
  WordActionType type = WordActionType::None;
  std::string text;  // GBK
  bool operator==(const WordAction&) const = default;
};

// The context-menu commands of a word.
enum class WordCommand { SayTo, Chat, Finger, Get, Reply, Open };

struct WordMenuEntry {
  WordCommand command;
  std::string label;  // GBK, formatted with the word
};

WordAction LeftClickAction(const HoverWord& word);
WordAction DoubleClickAction(const HoverWord& word);
// The entries of the word's context menu; empty for no word and for icon lines.
std::vector<WordMenuEntry> WordMenu(const HoverWord& word);
WordAction WordCommandAction(WordCommand command, const std::string& word);

}  // namespace velko
