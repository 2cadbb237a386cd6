/*
 * Turns the outcome of loading or saving an automation file into warning texts and shows them one
 * after another. The file kind picks the wording and the result code picks whether there is any,
 * while skipped lines are reported separately ahead of both.
 */
#include "automation/file_outcome_message.h"

#include "automation/alias_table.h"
#include "common/text_codec.h"
#include "platform/user_interface.h"

namespace velko {

namespace {
// An empty string means no message; the caller tests for it before adding the text.
std::string badFormatText(FileKind kind) {
  switch (kind) {
    case FileKind::Aliases: return gbk(u8"文件格式不对!!");
    case FileKind::Timers: return gbk(u8"文件不对!!!");
    case FileKind::Triggers: break;  // a trigger file of another kind is refused silently
  }
  return {};
}

// A save that failed left the old file as it was: the player is told both.
std::string unwrittenText(FileKind kind) {
  switch (kind) {
    case FileKind::Aliases: return gbk(u8"保存文件失败: 别名文件没有写进去, 原来的文件没有改动!");
    case FileKind::Timers: return gbk(u8"保存文件失败: 定时器文件没有写进去, 原来的文件没有改动!");
    case FileKind::Triggers: break;
  }
  // The trigger case breaks out of the switch to reach this text, so an unlisted kind would get it
  // too.
  return gbk(u8"保存文件失败: 触发器文件没有写进去, 原来的文件没有改动!");
}
}  // namespace

std::vector<std::string> FileOutcomeMessages(const FileOutcome& outcome) {
  std::vector<std::string> texts;
  // Skipped lines are reported whatever the code is: an Ok outcome with two skipped lines still
  // gives two texts.
  for (const std::string& line : outcome.skippedLines) texts.push_back(AliasFormatMessage(line));
  switch (outcome.code) {
    case FileResult::BadFormat:
      if (std::string text = badFormatText(outcome.kind); !text.empty()) texts.push_back(std::move(text));
      break;
    case FileResult::TooMany: texts.push_back(gbk(u8"触发器超过9999个, 无法保存到触发器文件!")); break;
    case FileResult::CannotWrite: texts.push_back(unwrittenText(outcome.kind)); break;
    case FileResult::Ok:
    case FileResult::Cancelled:
    case FileResult::CannotOpen: break;
  }
  return texts;
}

const std::string& FileOutcomeCaption() {
  static const std::string caption = "Velko";
  return caption;
}

FileResult ShowFileOutcome(UserInterface& ui, const FileOutcome& outcome) {
  for (const std::string& text : FileOutcomeMessages(outcome)) {
    ui.messageBox(text, FileOutcomeCaption(), MessageButtons::Ok, MessageIcon::Warning);
  }
  return outcome.code;
}

}  // namespace velko
