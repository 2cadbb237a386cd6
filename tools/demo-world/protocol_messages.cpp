/*
 * Turns each control message into one framed string: a builder joins the code and its fields and
 * hands the body to frame(), which adds the start and end bytes. Nothing here sends anything or
 * keeps state. Fields are joined unescaped, so a ';' inside a name would read as the end of that
 * name.
 */
#include "protocol_messages.h"

#include <cstdio>

namespace velko::demo::protocol {

namespace {

// Gives a single digit only while the ListId values stay within 0 to 9.
char digit(ListId list) { return static_cast<char>('0' + static_cast<int>(list)); }

std::string fiveDigits(int number) {
  // Without this, -7 would print as "-0007", with a sign among the digits.
  if (number < 0) number = 0;
  char buf[16];
  // The remainder keeps the width at exactly five: 42 gives "00042" and 123456 gives "23456".
  std::snprintf(buf, sizeof buf, "%05d", number % 100000);
  return buf;
}

}  // namespace

// Both frame bytes lie below 0x40, where GBK trail bytes start, so removing them never splits a
// Chinese character.
std::string frame(std::string_view body) {
  std::string out;
  out.reserve(body.size() + 2);
  out += kFrameStart;
  // A stray frame byte inside a body would cut the message short or swallow the
  // text after it, so none ever leaves here.
  for (char c : body)
    if (c != kFrameStart && c != kFrameEnd) out += c;
  out += kFrameEnd;
  return out;
}

std::string support() { return frame("support"); }

std::string connect(std::string_view challenge) {
  return frame("connect " + std::string(challenge));
}

std::string version() { return frame("version"); }

std::string downloadUrl(std::string_view address) { return frame("dlurl " + std::string(address)); }

std::string exits(const std::vector<std::string>& words) {
  std::string body = "bnway ";
  for (const auto& w : words) body += w + ";";
  return frame(body);
}

std::string listItemText(const ListItem& item) { return item.name + fiveDigits(item.icon) + ";"; }

std::string listAdd(ListId list, const std::vector<ListItem>& items) {
  // No items means no message at all, not a frame without items, so a caller can append the result
  // unconditionally.
  if (items.empty()) return {};
  std::string body = "lbadd";
  body += digit(list);
  body += ' ';
  for (const auto& item : items) body += listItemText(item);
  return frame(body);
}

// Uses the same item text as listAdd(), so an item with the same name and icon yields the same
// bytes in both messages.
std::string listRemove(ListId list, const ListItem& item) {
  std::string body = "lbrem";
  body += digit(list);
  body += ' ';
  return frame(body + listItemText(item));
}

std::string listClear(ListId list) {
  std::string body = "lbclear";
  body += digit(list);
  return frame(body);
}

std::string status(std::string_view text) { return frame("status " + std::string(text)); }

std::string publicText(std::string_view text) { return frame("ptext " + std::string(text)); }

// No space follows the code here; one added would become part of the text.
std::string clientChat(std::string_view text) { return frame("cchat" + std::string(text)); }

std::string alert(std::string_view text) { return frame("alert " + std::string(text)); }

std::string icon(int number) { return frame("licon " + std::to_string(number)); }

std::string menuBaseEntry(std::string_view text, std::string_view command) {
  return frame("mbadd " + std::string(text) + ";" + std::string(command));
}

std::string menuBegin(std::string_view name, std::string_view id) {
  return frame("mbegin " + std::string(name) + ";" + std::string(id) + ";1");
}

std::string menuBase(const std::vector<int>& numbers) {
  std::string body = "mbase ";
  for (int n : numbers) body += std::to_string(n) + ",";
  return frame(body);
}

std::string menuItem(std::string_view text, std::string_view command) {
  return frame("mitem " + std::string(text) + ";" + std::string(command));
}

std::string menuEnd() { return frame("mendd"); }

std::string chatRecord(std::string_view record) { return frame("ctell " + std::string(record)); }

// The digit after the code takes the place of the usual space, so the text follows it directly.
std::string profile(bool own, std::string_view text) {
  return frame(std::string(own ? "qqinfo0" : "qqinfo1") + std::string(text));
}

std::string logout() { return frame("logout"); }

std::string closeConnection() { return frame("cclose"); }

std::string backgroundPicture(std::string_view name) { return frame("bkpic " + std::string(name)); }

std::string commandBar(const std::vector<std::string>& commands) {
  std::string body = "cmdbar ";
  for (const auto& c : commands) body += c + ";";
  return frame(body);
}

}  // namespace velko::demo::protocol
