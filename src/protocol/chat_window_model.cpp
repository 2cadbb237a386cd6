/*
 * Holds the state behind one chat window and turns the player's presses into commands, history
 * entries and list updates. The constructor parses the record and, for a received message, logs it
 * at once. The first button then drives the window: a received message switches to writing a
 * reply, and the next press with text logs and sends it. After that the button does nothing more.
 * The services come through a shared context held by reference, which must outlive the model.
 */
#include "protocol/chat_window_model.h"

#include <charconv>
#include <optional>
#include <system_error>

#include "common/text_codec.h"
#include "platform/roles/command_sink.h"
#include "platform/user_interface.h"
#include "protocol/chat_history.h"
#include "protocol/chat_text.h"
#include "protocol/player_list_updates.h"
#include "protocol/profile_value.h"
#include "sites/site_record.h"

namespace velko {

namespace {

// The leading decimal digits of a value; nullopt without any.
std::optional<int> leadingNumber(std::string_view text) {
  int value = 0;
  // from_chars skips no blanks and takes no plus sign: "12ab" gives 12, while " 12" and a number
  // too large for int give nullopt.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end == text.data() || value < 0) return std::nullopt;
  return value;
}

}  // namespace

const std::vector<std::string>& ChatWindowModel::EmoteNames() {
  static const std::vector<std::string> names = {
      gbk(u8"===表情==="), gbk(u8"真的？"), gbk(u8"哎呀"), gbk(u8"恩那"), gbk(u8"哼！"),  gbk(u8"你敢？"),
      gbk(u8"哇呀"),       gbk(u8"什么！"), gbk(u8"嘻嘻"), gbk(u8"废话！"), gbk(u8"咦？"),  gbk(u8"难道？"),
      gbk(u8"哇噻！"),     gbk(u8"嘿嘿"),   gbk(u8"哈哈"), gbk(u8"赞成"),   gbk(u8"反对")};
  return names;
}

ChatWindowModel::ChatWindowModel(ChatContext& context, ChatMode mode, std::string record)
    : m_context(context), m_mode(mode), m_record(std::move(record)) {
  m_name = GetProfileValue(m_record, "name");
  m_id = GetProfileValue(m_record, "ID");
  m_mail = GetProfileValue(m_record, "mail");
  m_sex = GetProfileValue(m_record, "sex");
  m_icon = GetProfileValue(m_record, "icon");
  // Accepts 1 to 16; a record with 0, 17 or no number keeps the initial 0, meaning no emote.
  if (const std::optional<int> emote = leadingNumber(GetProfileValue(m_record, "emote"));
      emote && *emote >= 1 && *emote < kEmoteCount) {
    m_recordEmote = *emote;
  }
  // One clock reading serves both texts, so date and time cannot fall on different sides of
  // midnight.
  const std::tm now = m_context.history.now();
  m_date = ChatDateText(now);
  m_time = ChatTimeText(now);
  // This happens on construction, so building a second receive model from the same record would
  // log the message twice.
  if (m_mode == ChatMode::Receive) {
    m_talk = GetProfileValue(m_record, "talk");
    m_context.players.AddHistoryEntry(m_name, m_id);
    m_context.history.AppendChatHistory(m_id, m_name, m_talk, false);
  }
  choosePicture(m_icon);
}

void ChatWindowModel::choosePicture(const std::string& icon) {
  const std::optional<int> number = leadingNumber(icon);
  int shown = 0;
  // Number 0 is the placeholder, shown for an unreadable or out-of-range icon and while a missing
  // file is requested. With "2200" and its file present, 2200 is shown as animated; without the
  // file, 0 is shown as a still picture.
  if (number && *number > 0 && *number <= 99999) {
    if (std::filesystem::exists(m_context.icons.iconFile(*number))) shown = *number;
    else m_context.icons.missingIcon(*number);  // the placeholder meanwhile
  }
  m_picture.number = shown;
  m_picture.file = m_context.icons.iconFile(shown);
  m_picture.animated = shown > kLastStillIcon;
}

std::string ChatWindowModel::talkForDisplay() const { return ChatMarksToLineBreaks(m_talk); }

std::string ChatWindowModel::title() const {
  return m_mode == ChatMode::Receive ? gbk(u8"查看消息") : gbk(u8"发送消息");
}

std::string ChatWindowModel::groupTitle() const { return m_mode == ChatMode::Receive ? gbk(u8"来自") : gbk(u8"发给"); }

std::string ChatWindowModel::firstButtonText() const {
  if (m_mode == ChatMode::Receive) return gbk(u8"(&R)回 复");
  // m_replied tells a window switched by a reply from one opened for writing; both are in send
  // mode here but have different captions.
  return m_replied ? gbk(u8"发送消息") : gbk(u8"发送消息(&S)");
}

std::string ChatWindowModel::historyButtonText() const {
  return m_mode == ChatMode::Send && !m_replied ? gbk(u8"聊天记录(&H)") : gbk(u8"(&H)聊天记录");
}

std::string ChatWindowModel::lastButtonText() const {
  if (m_mode == ChatMode::Receive) return gbk(u8"(&C)关 闭");
  return m_replied ? gbk(u8"取消发送") : gbk(u8"取消发送(&C)");
}

std::string ChatWindowModel::ctellCommand(const std::string& text) const {
  // Any value other than 1 is sent as 女.
  const std::string gender = m_context.site.ownGender == 1 ? gbk(u8"男") : gbk(u8"女");
  return "ctell " + m_id + " emote=" + std::to_string(m_selectedEmote) + ";mail=" + gbk(u8"没有") + ";sex=" + gender +
         ";talk=" + SanitizeChatText(text) + ";";
}

ChatWindowModel::Press ChatWindowModel::pressFirstButton(const std::string& text) {
  // Set only by a completed send, so a second press cannot send the text twice. Switching to the
  // reply or refusing an empty text leaves the button usable.
  if (m_sent) return Press::Ignored;
  if (m_mode == ChatMode::Receive) {
    m_mode = ChatMode::Send;
    m_replied = true;
    m_talk.clear();
    return Press::SwitchedToSend;
  }
  if (text.empty()) {
    m_context.ui.messageBox(gbk(u8"不可以发送空信息"), "Velko", MessageButtons::Ok, MessageIcon::Warning);
    return Press::Refused;
  }
  // The history keeps the text as typed, while the server gets the sanitized form. The result is
  // ignored, so a failed history write does not hold back the message.
  m_context.history.AppendChatHistory(m_id, m_name, text, true);
  m_context.commands.SendCommand(ctellCommand(text), false);
  m_sent = true;
  return Press::Sent;
}

bool ChatWindowModel::toggleHistory() {
  m_historyShown = !m_historyShown;
  // The file is read again each time the pane is shown, so a message logged while it was hidden
  // appears; one logged while it is open waits for the next showing.
  m_historyText = m_historyShown ? m_context.history.ReadChatHistory(m_id) : std::string();
  return m_historyShown;
}

void ChatWindowModel::addToHotList() {
  // The entry takes the form 张三(zhang), and an icon without a leading number counts as 0.
  m_context.players.AddHotPlayer(m_name + "(" + m_id + ")", leadingNumber(m_icon).value_or(0));
}

void ChatWindowModel::pictureClicked() { m_context.commands.SendCommand("qqinfo " + m_id, false); }

}  // namespace velko
