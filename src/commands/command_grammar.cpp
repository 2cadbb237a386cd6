/*
 * Cuts a command line at ";" and decides for each piece what it asks for: a client command, a
 * repetition, a wait or a plain send. RunCommandPieces splits the line and hands the pieces in
 * order to RunCommandItem, which acts only through the CommandItemActions it is given. A false
 * from pause travels back up through both and drops the rest of the line. The functions keep no
 * state between calls.
 */
#include "commands/command_grammar.h"

#include <algorithm>
#include <limits>

#include "common/gbk.h"
#include "common/text_codec.h"

namespace velko {

namespace {

constexpr std::string_view kBlanks = " \t\r\n\v\f";

// A repetition of one of these is sent once: nobody wants to shout the same line twenty times.
constexpr std::string_view kChatVerbs[] = {"say", "tell", "chat", "shout", "whisper"};

bool isChatVerb(std::string_view word) {
  return std::find(std::begin(kChatVerbs), std::end(kChatVerbs), word) != std::end(kChatVerbs);
}

std::string_view firstWord(std::string_view text) {
  std::size_t blank = gbktext::findChar(text, ' ');
  return blank == std::string_view::npos ? text : text.substr(0, blank);
}

std::string_view trimBlanks(std::string_view text) {
  std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  std::size_t last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

}  // namespace

const std::vector<std::string>& ChannelVerbs() {
  static const std::vector<std::string> verbs = {
      "say",    "chat",     "tell",    "shout",   "whisper", "party", "rumor",   "sing",
      "semote", "tune",     "call",    "cpemote", "edemote", "finger", "copyskill", "promote",
      "examine", "kickout", "purge",   "throw",   "free",    "dest",  "restore", "auth",
      "qinfo",  "grant",    "version", "query",   "describe"};
  return verbs;
}

bool HoldsCommandSyntax(std::string_view text) {
  return gbktext::findChar(text, '#') != std::string_view::npos ||
         gbktext::findChar(text, ';') != std::string_view::npos;
}

// Only the word before the first space counts: "say a;b" is no command line, while "look;say hi"
// is one, as its first word is "look;say".
bool IsCommandLine(std::string_view text) {
  if (!HoldsCommandSyntax(text)) return false;
  const auto& verbs = ChannelVerbs();
  return std::find(verbs.begin(), verbs.end(), firstWord(text)) == verbs.end();
}

std::vector<std::string> SplitCommandLine(std::string_view line) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  // After a trailing ";" start equals the size; that last round adds nothing, because empty pieces
  // are skipped, and ends the loop. "n;;e;" gives "n" and "e".
  while (start <= line.size()) {
    std::size_t semi = gbktext::findChar(line, ';', start);
    std::size_t end = semi == std::string_view::npos ? line.size() : semi;
    if (end > start) pieces.emplace_back(line.substr(start, end - start));
    if (semi == std::string_view::npos) break;
    start = semi + 1;
  }
  return pieces;
}

// Up to 10 repetitions pause 10 ms each; beyond that the pause grows by 10 ms per repetition, so
// 11 still gives 10 and 20 gives 100.
std::int64_t RepeatPauseMs(std::int64_t count) { return count <= 10 ? 10 : (5 * count - 50) * 2; }

std::int64_t ReadNumber(std::string_view text) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  std::size_t i = 0;
  while (i < text.size() && kBlanks.find(text[i]) != std::string_view::npos) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // Capping at every digit keeps value * 10 far inside 64 bits, however long the digit string
    // is.
    value = std::min(kMax, value * 10 + (text[i] - '0'));
  }
  return negative ? -value : value;
}

// True means the line may go on, even when this item was refused or not recognised; only a pause
// that was cut short gives false.
bool RunCommandItem(const std::string& item, CommandItemActions& actions) {
  if (item.empty()) return true;
  if (item.size() > kMaxCommandBytes) {
    actions.status(gbk(u8"命令太长(超过4095字节),没有发送!"));
    return true;
  }
  // Items such as "#" or "#n" are too short for the grammar and go out with their "#".
  if (item[0] != '#' || item.size() < 3) {
    actions.sendItem(item);
    return true;
  }
  // Asked before the blank is looked for, otherwise "#reconnect" would be sent to the server as
  // "reconnect".
  if (actions.clientCommand(item)) return true;

  std::size_t blank = gbktext::findChar(item, ' ', 1);
  if (blank == std::string::npos) {
    actions.sendItem(item.substr(1));
    return true;
  }
  // For "#3 north" the blank is at 2, so word is "3" and rest is "north".
  std::string_view word = std::string_view(item).substr(1, blank - 1);
  std::string_view rest = std::string_view(item).substr(blank + 1);

  if (!word.empty() && word[0] >= '0' && word[0] <= '9') {
    std::int64_t count = ReadNumber(word);
    // A count of 0 sends nothing, quietly, as it always has.
    if (count < 1) return true;
    std::string command(trimBlanks(rest));
    // Taken from the typed count, before a chat verb lowers it to 1: "#20 say hi" sends once and
    // then pauses 100 ms.
    std::int64_t pause = RepeatPauseMs(count);
    if (isChatVerb(firstWord(command))) count = 1;
    for (std::int64_t i = 0; i < count; ++i) {
      actions.sendRepeat(command);
      if (!actions.pause(pause)) return false;
    }
    return true;
  }
  if (word == "wa" || word == "wait") {
    std::int64_t ms = ReadNumber(rest);
    // A missing, zero or negative time still waits 10 ms.
    return actions.pause(ms < 1 ? 10 : ms);
  }
  if (isChatVerb(word)) {
    // Old scripts rely on "#say ..." sending the bare verb once.
    actions.sendRepeat(std::string(word));
    return true;
  }
  // Silently dropping a mistyped "#" item left players wondering why nothing happened.
  actions.report(gbk(u8"#无法识别的命令,没有发送: ") + item);
  return true;
}

bool RunCommandPieces(std::string_view line, CommandItemActions& actions) {
  actions.status(gbk(u8"发送命令串!请等待..."));
  for (const std::string& piece : SplitCommandLine(line)) {
    actions.status(gbk(u8"正在发送命令串:") + piece);
    // Leaving here also skips the closing status text.
    if (!RunCommandItem(piece, actions)) return false;
  }
  actions.status(gbk(u8"发送命令结束!"));
  return true;
}

}  // namespace velko
