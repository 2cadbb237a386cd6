#pragma once
// A user interface that answers nothing and shows nothing, for benchmarks
// where recording every call would itself be measured.

#include "platform/user_interface.h"

namespace velko::test {

class SilentUserInterface : public UserInterface {
 public:
  MessageResult messageBox(const std::string&, const std::string&, MessageButtons, MessageIcon) override {
    return MessageResult::Ok;
  }
  void notice(const std::string&, const std::string&) override {}
  std::optional<std::string> openFileDialog(const std::string&, const std::string&, const std::string&) override {
    return std::nullopt;
  }
  std::optional<std::string> saveFileDialog(const std::string&, const std::string&, const std::string&,
                                            const std::string&) override {
    return std::nullopt;
  }
  std::optional<std::string> inputBox(const std::string&, const std::string&, const std::string&) override {
    return std::nullopt;
  }
  void setStatusText(int, const std::string&) override {}
  void beep() override {}
};

}  // namespace velko::test
