#pragma once
// Builders for the control messages the demo world mixes into its text. Each
// message is framed by byte 25 and byte 26 and begins with its five-letter
// code; the layout of every body is fixed by what the client reads at which
// byte, so the builders are the one place that knows those positions.

#include <string>
#include <string_view>
#include <vector>

namespace velko::demo::protocol {

inline constexpr char kFrameStart = '\x19';
inline constexpr char kFrameEnd = '\x1A';

enum class ListId { Room = 0, Inventory = 1, Online = 2 };

struct ListItem {
  std::string name;  // shown text, e.g. 长剑(sword); never holds ';'
  int icon = 0;      // sent as exactly five digits
};

// Byte 25, the body with any byte 25 or 26 removed, byte 26.
std::string frame(std::string_view body);

std::string support();                              // "support"
std::string connect(std::string_view challenge);    // "connect " + 4 bytes at byte 8
std::string version();                              // "version"
std::string downloadUrl(std::string_view address);  // "dlurl " + address
std::string exits(const std::vector<std::string>& words);  // "bnway " + word;word;
std::string listItemText(const ListItem& item);            // name + %05d + ";"
std::string listAdd(ListId list, const std::vector<ListItem>& items);  // "lbaddN " items; empty when none
std::string listRemove(ListId list, const ListItem& item);             // "lbremN " item
std::string listClear(ListId list);                                    // "lbclearN", N at byte 7
std::string status(std::string_view text);                             // "status " + text
std::string publicText(std::string_view text);                         // "ptext " + text
std::string clientChat(std::string_view text);                         // "cchat" + text from byte 5
std::string alert(std::string_view text);                              // "alert " + text, "$$" breaks
std::string icon(int number);                                          // "licon " + decimal
std::string menuBaseEntry(std::string_view text, std::string_view command);  // "mbadd text;command"
std::string menuBegin(std::string_view name, std::string_view id);           // "mbegin name;id;1"
std::string menuBase(const std::vector<int>& numbers);                       // "mbase 1,2,"
std::string menuItem(std::string_view text, std::string_view command);       // "mitem text;command"
std::string menuEnd();                                                       // "mendd"
std::string chatRecord(std::string_view record);                             // "ctell " + record
std::string profile(bool own, std::string_view text);  // "qqinfo0"/"qqinfo1" + text from byte 7
std::string logout();                                   // "logout"
std::string closeConnection();                          // "cclose": the client hangs up
std::string backgroundPicture(std::string_view name);   // "bkpic " + name
std::string commandBar(const std::vector<std::string>& commands);  // "cmdbar " + command;command;

}  // namespace velko::demo::protocol
