/*
 * Turns the outcome of a load into the player's warning and hands the outcome back, so a caller
 * can show and test it in one expression.
 */
#include "sites/data_file_result.h"

#include "common/text_codec.h"
#include "platform/user_interface.h"

namespace velko {

// The silent outcomes are listed instead of using a default label, which lets a compiler warn
// about an unhandled new one.
std::string DataFileMessage(DataFileResult result) {
  switch (result) {
    case DataFileResult::WrongKind: return gbk(u8"Sarvo.DAT 这个文件类型不对!!!");
    case DataFileResult::WrongVersion: return gbk(u8"数据文件的版本不对!");
    case DataFileResult::Ok:
    case DataFileResult::Absent:
    case DataFileResult::CannotOpen: break;
  }
  return {};
}

DataFileResult ShowDataFileResult(UserInterface& ui, DataFileResult result) {
  const std::string text = DataFileMessage(result);
  if (!text.empty()) ui.messageBox(text, "Velko", MessageButtons::Ok, MessageIcon::Warning);
  return result;
}

}  // namespace velko
