// The commands of the terminal view: copy, save, the colour and font dialogs
// and the configuration dialog.
#include <QAction>
#include <QClipboard>
#include <QColorDialog>
#include <QGuiApplication>

#include "common/text_codec.h"
#include "platform/qt/qt_text.h"
#include "platform/user_interface.h"
#include "common/settings_store.h"
#include "terminal/ui/ansi_colors_dialog.h"
#include "terminal/ui/mud_view.h"
#include "terminal/ui/terminal_font_dialog.h"
#include "terminal/ui/terminal_fonts.h"

namespace velko {

namespace {
QColor toQColor(const Rgb& c) { return QColor(c.r, c.g, c.b); }
Rgb toRgb(const QColor& c) { return {c.red(), c.green(), c.blue()}; }
}  // namespace

// Files each action under its command in m_actions, from where action() hands it out to the
// context menu. The view is the parent of the actions and deletes them.
void CMudView::createActions() {
  struct Row {
    ViewCommand command;
    const char16_t* text;
    void (CMudView::*slot)();
  };
  // A null slot marks a command whose handler needs an argument: the two save commands share
  // saveContents and differ only in the format, so lambdas connect them after the loop.
  static const Row rows[] = {
      {ViewCommand::Copy, u"复制(&C)", &CMudView::copySelection},
      {ViewCommand::SaveText, u"保存窗口内容到文件(&S)", nullptr},
      {ViewCommand::SaveAnsi, u"另存为带格式文件(&A)", nullptr},
      {ViewCommand::Font, u"设置显示字体", &CMudView::chooseFont},
      {ViewCommand::SystemConfig, u"系统配置选项", &CMudView::runSystemConfig},
      {ViewCommand::BackColour, u"定义背影颜色(&B)", &CMudView::chooseBackColour},
      {ViewCommand::AnsiColours, u"设置&Ansi表示的颜色", &CMudView::openAnsiColours},
      {ViewCommand::PageUp, u"Page Up", &CMudView::pageUp},
      {ViewCommand::PageDown, u"Page Down", &CMudView::pageDown},
  };
  for (const Row& row : rows) {
    auto* a = new QAction(QString::fromUtf16(row.text), this);
    if (row.slot) connect(a, &QAction::triggered, this, row.slot);
    m_actions[row.command] = a;
  }
  connect(m_actions[ViewCommand::SaveText], &QAction::triggered, this,
          [this] { saveContents(ContentsFormat::PlainText); });
  connect(m_actions[ViewCommand::SaveAnsi], &QAction::triggered, this, [this] { saveContents(ContentsFormat::Ansi); });
}

// Gives null for a command that createActions has not entered; find is used so that asking does
// not add an empty entry.
QAction* CMudView::action(ViewCommand command) const {
  auto it = m_actions.find(command);
  return it == m_actions.end() ? nullptr : it->second;
}

// Copies first and clears afterwards, because the text is read from the live selection. A right
// click builds on this: it calls this method and then pastes into the command input.
void CMudView::copySelection() {
  if (!m_model.selectionActive()) return;
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(toQString(m_model.selectedText()));
  clearSelection();
  viewport()->repaint();
}

void CMudView::saveContents(ContentsFormat format) {
  const std::string suffix = format == ContentsFormat::Ansi ? "Ansi" : "txt";
  const std::string filter = gbk(u8"窗口内容的文件") + " (*." + suffix + ");;All Files (*.*)";
  // The dialog adds the suffix to a bare name, and asks before it replaces
  // the file of that name.
  std::optional<std::string> path = m_ui.saveFileDialog(gbk(u8"另存为"), filter, "", suffix);
  if (!path || path->empty()) return;
  if (!SaveContents(m_model.buffer(), std::filesystem::path(*path), format))
    m_ui.messageBox(gbk(u8"保存文件失败: ") + utf8ToGbk(*path), gbk(u8"另存为"), MessageButtons::Ok, MessageIcon::Warning);
}

// Nothing is stored or applied until the dialog is accepted and its font has a family name. Font
// and colour then go both to the profile and to the members, so the running view and the saved
// settings agree.
void CMudView::chooseFont() {
  TerminalFontDialog dialog(m_normalFont, toQColor(m_colours.textColour), this);
  if (dialog.exec() != QDialog::Accepted) return;
  const QFont chosen = dialog.selectedFont();
  if (chosen.family().isEmpty()) return;
  FontSettings settings = FontSettingsOf(chosen);
  IniFile& profile = m_settings.profile();
  WriteFontSettings(profile, settings);
  m_fontSettings = settings;
  m_colours.textColour = toRgb(dialog.selectedColour());
  WriteColourSetting(profile, "textcolor", m_colours.textColour);
  QFont bold = chosen;
  bold.setWeight(QFont::Bold);
  applyFonts(chosen, bold);
  layoutView();
}

void CMudView::chooseBackColour() {
  const QColor chosen = QColorDialog::getColor(toQColor(m_colours.backColour), this);
  // A cancelled colour dialog returns an invalid colour; the old one then stays in force.
  if (!chosen.isValid()) return;
  m_colours.backColour = toRgb(chosen);
  WriteColourSetting(m_settings.profile(), "backcolor", m_colours.backColour);
  m_renderer.clearBlendTables();
  if (m_callbacks.backColourChanged) m_callbacks.backColourChanged(chosen);
  viewport()->update();
}

void CMudView::openAnsiColours() {
  AnsiColorsDialog dialog(m_settings.profile(), this);
  if (dialog.exec() == QDialog::Accepted) LoadAnsiColours();
}

void CMudView::LoadAnsiColours() {
  // The :: qualification is needed: inside the class the plain name finds this member, which takes
  // no argument, and hides the free function.
  m_colours.table = ::velko::LoadAnsiColours(m_settings.profile());
  m_renderer.clearBlendTables();
  viewport()->update();
}

void CMudView::runSystemConfig() {
  if (!m_callbacks.openSystemConfig || !m_callbacks.openSystemConfig()) return;
  applyConfiguration();
}

void CMudView::applyConfiguration() {
  // The reload works on a copy of the model's present options, so a field it leaves alone keeps
  // its value when the copy is set back.
  TerminalOptions options = m_model.options();
  ReloadDisplayOptions(m_settings.profile(), options);
  m_model.setDisplayOptions(options);
  m_layoutDirty = true;
  layoutView();
}

}  // namespace velko
