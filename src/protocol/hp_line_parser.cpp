#include "protocol/hp_line_parser.h"

#include <array>

#include "common/ansi_strip.h"
#include "common/gbk.h"
#include "common/text_codec.h"
#include "platform/roles/status_pane.h"

namespace velko {
namespace {

constexpr std::size_t kMinLineLength = 80;
constexpr std::size_t kSlotWidth = 10;
constexpr std::size_t kNameWidth = 4;
constexpr std::size_t kValueWidth = kSlotWidth - kNameWidth;
// The value starts one byte after the 11-byte label.
constexpr std::size_t kValueOffset = 12;

struct Slot {
  const char8_t* label;  // as the game prints it
  const char8_t* name;   // as the pane shows it
};
constexpr std::array<Slot, 6> kSlots{{
    {u8"【 精 气 】", u8"精气"},
    {u8"【 精 力 】", u8"精力"},
    {u8"【 气 血 】", u8"气血"},
    {u8"【 内 力 】", u8"内力"},
    {u8"【 食 物 】", u8"食物"},
    {u8"【 饮 水 】", u8"饮水"},
}};

// The labels in GBK, converted once.
const std::array<std::string, kSlots.size()>& gbkLabels() {
  static const std::array<std::string, kSlots.size()> labels = [] {
    std::array<std::string, kSlots.size()> out;
    for (std::size_t i = 0; i < kSlots.size(); ++i) out[i] = gbk(kSlots[i].label);
    return out;
  }();
  return labels;
}

}  // namespace

HpLineParser::HpLineParser(StatusPane& pane) : m_pane(pane) {
  for (const Slot& slot : kSlots) m_hpText += gbk(slot.name) + std::string(kValueWidth, ' ');
}

void HpLineParser::ParseHpLine(std::string_view line) {
  if (line.size() < kMinLineLength) return;
  StripAnsi(line, m_plain);
  const auto& labels = gbkLabels();
  // Every label opens with the same bracket: a line without it has none.
  static const std::string bracket = gbk(u8"【");
  if (gbktext::find(m_plain, bracket) == std::string::npos) return;
  bool found = false;
  for (std::size_t i = 0; i < kSlots.size(); ++i) {
    const std::size_t at = gbktext::find(m_plain, labels[i]);
    if (at == std::string::npos) continue;
    found = true;
    // A line that ends early leaves the rest of the value blank rather than
    // the old digits, which would read as a different number. A value is
    // never cut inside a double-byte character either, or half of it would
    // pair with the next slot's name.
    std::string value;
    if (at + kValueOffset < m_plain.size())
      value = gbktext::truncate(std::string_view(m_plain).substr(at + kValueOffset), kValueWidth);
    value.resize(kValueWidth, ' ');
    m_hpText.replace(i * kSlotWidth + kNameWidth, kValueWidth, value);
  }
  if (found) m_pane.SetStatusPaneText(m_hpText);
}

}  // namespace velko
