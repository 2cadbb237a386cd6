/*
 * Maps a hovered word to an action or a menu through two constant tables keyed by word kind.
 * Clicks and double-clicks look up one row in kGestures, while WordMenu collects the matching rows
 * of kMenu. A chosen menu command then goes to WordCommandAction, which builds the action from the
 * command and the word alone.
 */
#include "terminal/word_actions.h"

#include <string_view>

#include "common/text_codec.h"

namespace velko {

namespace {

// A word that begins with "http://" is an address whatever encloses it.
WordKind effectiveKind(const HoverWord& w) {
  // FindWordAt gives icon lines an empty word, so they end up here as None, which no table row
  // matches.
  if (w.word.empty()) return WordKind::None;
  if (std::string_view(w.word).starts_with("http://")) return WordKind::Address;
  return w.kind;
}

struct GestureRow {
  WordKind kind;
  WordActionType click;
  const char* clickPrefix;
  const char* clickSuffix;
  WordActionType doubleClick;
  const char* doublePrefix;
};

// For the bracket word "bob" a click gives "tell bob " with a trailing space, ready for the
// message; for the paren word "sword" it gives "get sword".
constexpr GestureRow kGestures[] = {
    {WordKind::Bracket, WordActionType::InsertIntoInput, "tell ", " ", WordActionType::SayTo, ""},
    {WordKind::Paren, WordActionType::SendCommand, "get ", "", WordActionType::SendCommand, "get "},
    {WordKind::Address, WordActionType::OpenAddress, "", "", WordActionType::SelectLine, ""},
};

const GestureRow* gestureRow(const HoverWord& w) {
  WordKind k = effectiveKind(w);
  for (const auto& row : kGestures) {
    if (row.kind == k) return &row;
  }
  return nullptr;
}

struct MenuRow {
  WordKind kind;
  WordCommand command;
  const char8_t* format;  // "%s" stands for the word
};

constexpr MenuRow kMenu[] = {
    {WordKind::Bracket, WordCommand::Reply, u8"回复 %s"},
    {WordKind::Bracket, WordCommand::SayTo, u8"与 %s 私聊"},
    {WordKind::Bracket, WordCommand::Chat, u8"对 %s 说"},
    {WordKind::Bracket, WordCommand::Finger, u8"查看 %s 的信息"},
    {WordKind::Paren, WordCommand::Get, u8"捡起 %s"},
    {WordKind::Address, WordCommand::Open, u8"打开 %s"},
};

// Replaces only the first "%s", and the inserted word is not scanned again, so a "%s" inside the
// word stays as it is.
std::string formatWithWord(const std::string& format, const std::string& word) {
  std::string out = format;
  std::size_t at = out.find("%s");
  if (at != std::string::npos) out.replace(at, 2, word);
  return out;
}

}  // namespace

WordAction LeftClickAction(const HoverWord& w) {
  const GestureRow* row = gestureRow(w);
  if (!row) return {};
  return {row->click, row->clickPrefix + w.word + row->clickSuffix};
}

WordAction DoubleClickAction(const HoverWord& w) {
  const GestureRow* row = gestureRow(w);
  if (!row) return {};
  // Selecting a line needs no word, so the text is left empty.
  if (row->doubleClick == WordActionType::SelectLine) return {WordActionType::SelectLine, {}};
  return {row->doubleClick, row->doublePrefix + w.word};
}

std::vector<WordMenuEntry> WordMenu(const HoverWord& w) {
  std::vector<WordMenuEntry> entries;
  WordKind k = effectiveKind(w);
  for (const auto& row : kMenu) {
    // The format is converted to GBK before the word goes in, because the word is GBK already.
    if (row.kind == k) entries.push_back({row.command, formatWithWord(gbk(row.format), w.word)});
  }
  return entries;
}

WordAction WordCommandAction(WordCommand command, const std::string& word) {
  if (word.empty()) return {};
  switch (command) {
    case WordCommand::SayTo: return {WordActionType::SayTo, word};
    case WordCommand::Chat: return {WordActionType::InsertIntoInput, "chat " + word + " "};
    case WordCommand::Finger: return {WordActionType::SendCommand, "finger " + word};
    case WordCommand::Get: return {WordActionType::SendCommand, "get " + word};
    case WordCommand::Reply: return {WordActionType::InsertIntoInput, "reply " + word + " "};
    case WordCommand::Open:
      // The kind is not passed in here, so the prefix is tested again before anything is opened.
      if (std::string_view(word).starts_with("http://")) return {WordActionType::OpenAddress, word};
      return {};
  }
  return {};
}

}  // namespace velko
