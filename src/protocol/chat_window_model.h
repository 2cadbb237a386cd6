#pragma once
// One chat window: a received message shown (receive mode) or a message
// being written to a peer (send mode). The window shows this model and hands
// it the player's presses; everything the window says to the server, the
// player lists and the history goes through here.

#include <filesystem>
#include <string>
#include <vector>

#include "protocol/chat_ports.h"

namespace velko {

class ChatHistory;
class CommandSink;
class PlayerListUpdates;
class UserInterface;
struct SiteRecord;

// What every chat window uses; one for the run.
struct ChatContext {
  CommandSink& commands;
  UserInterface& ui;
  PlayerListUpdates& players;
  ChatHistory& history;
  ChatIcons& icons;
  const SiteRecord& site;
  // Nothing where no banner is kept.
  ChatBanner* banner = nullptr;
};

// The sender's picture: the icon file to show, and whether it is an animated
// one (icons above 2159) whose frames the window steps through.
struct ChatPicture {
  std::filesystem::path file;
  int number = 0;
  bool animated = false;
};

class ChatWindowModel {
 public:
  static constexpr int kEmoteCount = 17;     // entry 0 is "no emote"
  static constexpr int kDefaultEmote = 14;   // "哈哈"
  static constexpr int kLastStillIcon = 2159;
  // The emote list in its order (GBK).
  static const std::vector<std::string>& EmoteNames();

  enum class Press { SwitchedToSend, Refused, Sent, Ignored };

  // Displays the record at once: in receive mode the sender goes into the
  // player lists' history and the message into the history file.
  ChatWindowModel(ChatContext& context, ChatMode mode, std::string record);

  ChatMode mode() const { return m_mode; }
  // Started in receive mode and switched to send mode by the reply.
  bool replied() const { return m_replied; }
  const std::string& record() const { return m_record; }
  const std::string& name() const { return m_name; }
  const std::string& id() const { return m_id; }
  const std::string& mail() const { return m_mail; }
  const std::string& sex() const { return m_sex; }
  const std::string& talk() const { return m_talk; }
  // The received text with its "$$" line marks as CR LF; empty in send mode.
  std::string talkForDisplay() const;
  const std::string& dateText() const { return m_date; }
  const std::string& timeText() const { return m_time; }
  // The record's emote, 1-16, or 0 for none.
  int recordEmote() const { return m_recordEmote; }
  const ChatPicture& picture() const { return m_picture; }

  // Texts of the window in its mode (GBK).
  std::string title() const;
  std::string groupTitle() const;
  std::string firstButtonText() const;
  std::string historyButtonText() const;
  std::string lastButtonText() const;

  int selectedEmote() const { return m_selectedEmote; }
  // -1 when no entry is selected.
  void selectEmote(int index) { m_selectedEmote = index; }

  // The first button: the reply in receive mode; in send mode the sending
  // of `text` (lines ended by CR LF), refused with a message box when empty.
  Press pressFirstButton(const std::string& text);
  // The "ctell" command of a text, as the send would build it.
  std::string ctellCommand(const std::string& text) const;

  // The history pane: the first press shows it, the next hides it.
  bool toggleHistory();
  bool historyShown() const { return m_historyShown; }
  // The history, newest first, lines ended by CR LF.
  const std::string& historyText() const { return m_historyText; }

  // "加入HOT列表".
  void addToHotList();
  // A click on the sender's picture asks the server for the sender's profile.
  void pictureClicked();

 private:
  void choosePicture(const std::string& icon);

  ChatContext& m_context;
  ChatMode m_mode;
  bool m_replied = false;
  bool m_sent = false;
  std::string m_record;
  std::string m_name;
  std::string m_id;
  std::string m_mail;
  std::string m_sex;
  std::string m_talk;
  std::string m_icon;
  std::string m_date;
  std::string m_time;
  int m_recordEmote = 0;
  int m_selectedEmote = kDefaultEmote;
  ChatPicture m_picture;
  bool m_historyShown = false;
  std::string m_historyText;
};

}  // namespace velko
