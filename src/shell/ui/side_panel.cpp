/*
 * Shows the public and the related text window side by side in a splitter and runs their context
 * menus. The model holds the texts and decides what may be shown, hidden, saved or cleared; the
 * panel asks it first and then brings the views into line. Text therefore goes into the model
 * before the view is told of it, and visibility is set from the model's flags. A menu command acts
 * on the window remembered in m_menuTarget, which is set when a menu is prepared or one of its
 * items is triggered.
 */
#include "shell/ui/side_panel.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QSplitter>

#include "common/file_replace.h"
#include "common/settings_store.h"
#include "common/text_codec.h"
#include "platform/qt/qt_text.h"
#include "platform/user_interface.h"
#include "terminal/ansi_colours.h"
#include "terminal/ui/side_window_view.h"

namespace velko {

namespace {

constexpr int kMinWindowWidth = 50;

// Index into m_menus; it has to agree with the order in which the constructor fills that array.
int slot(SideWindowId id) { return id == SideWindowId::Related ? 1 : 0; }

struct MenuRow {
  SideCommand command;
  const char8_t* text;
};

constexpr MenuRow kMenuRows[] = {
    {SideCommand::Copy, u8"复制(&C)"},         {SideCommand::Save, u8"保存(&S)"},
    {SideCommand::Clear, u8"清除窗口(&R)"},    {SideCommand::Hide, u8"隐藏此窗口(&H)"},
    {SideCommand::ShowRight, u8"显示右窗口(&M)"}, {SideCommand::ShowLeft, u8"显示左窗口(&P)"},
};

}  // namespace

SidePanel::SidePanel(SettingsStore& settings, UserInterface& ui, QWidget* parent)
    : QWidget(parent), m_settings(settings), m_ui(ui), m_model(settings) {
  m_splitter = new QSplitter(Qt::Horizontal, this);
  // Keeps a drag of the divider from squeezing a window to nothing; together with the minimum
  // width each visible window stays at least 50 wide.
  m_splitter->setChildrenCollapsible(false);
  m_public = new SideWindowView(m_model.window(SideWindowId::Public), m_splitter);
  m_related = new SideWindowView(m_model.window(SideWindowId::Related), m_splitter);
  m_public->setObjectName(QStringLiteral("publicWindow"));
  m_related->setObjectName(QStringLiteral("relatedWindow"));
  for (SideWindowView* v : {m_public, m_related}) {
    v->setMinimumWidth(kMinWindowWidth);
    m_splitter->addWidget(v);
  }
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_splitter);

  // Each window has its own menu because the items capture the window they belong to.
  m_menus[0] = createMenu(SideWindowId::Public, "RichText");
  m_menus[1] = createMenu(SideWindowId::Related, "RichText2");
  m_public->menuRequested = [this](const QPoint& p) { openMenu(SideWindowId::Public, p); };
  m_related->menuRequested = [this](const QPoint& p) { openMenu(SideWindowId::Related, p); };
  // Only the public window passes its selection on; nothing is sent when no receiver is set or
  // SelectionForInput yields no text.
  m_public->selectionChanged = [this](const std::string& selected) {
    if (!selectionToInput) return;
    if (std::optional<std::string> text = SelectionForInput(selected)) selectionToInput(*text);
  };

  const Rgb back = ReadColourSetting(settings.profile(), "backcolor", Rgb{0, 0, 0});
  setBackground(QColor(back.r, back.g, back.b));
  m_model.start();
  // Comes after the model's start so that the views take the visibility the model has by then.
  applyVisibility();
}

SidePanel::~SidePanel() = default;

QMenu* SidePanel::createMenu(SideWindowId window, const char* name) {
  auto* menu = new QMenu(this);
  menu->setObjectName(QString::fromLatin1(name));
  for (const MenuRow& row : kMenuRows) {
    QAction* a = menu->addAction(toQString(gbk(row.text)));
    // The command number is stored in the action so that action() can find it again without
    // relying on row positions or texts.
    a->setData(static_cast<int>(row.command));
    const SideCommand command = row.command;
    connect(a, &QAction::triggered, this, [this, window, command] {
      // Sets the target here as well, so an item triggered without opening its menu still acts on
      // its own window.
      m_menuTarget = window;
      runCommand(command);
    });
  }
  return menu;
}

// Returns nullptr when no item carries the command, which happens only for a command that has no
// row in kMenuRows.
QAction* SidePanel::action(SideWindowId window, SideCommand command) const {
  for (QAction* a : m_menus[static_cast<std::size_t>(slot(window))]->actions()) {
    if (a->data().toInt() == static_cast<int>(command)) return a;
  }
  return nullptr;
}

QMenu* SidePanel::prepareMenu(SideWindowId target) {
  m_menuTarget = target;
  // The results are used without a null check, so kMenuRows must keep its rows for these four
  // commands. Copy and Hide are not touched and stay enabled.
  action(target, SideCommand::Save)->setEnabled(m_model.canSave());
  action(target, SideCommand::Clear)->setEnabled(m_model.canClear());
  action(target, SideCommand::ShowRight)->setEnabled(m_model.canShow(SideWindowId::Related));
  action(target, SideCommand::ShowLeft)->setEnabled(m_model.canShow(SideWindowId::Public));
  return m_menus[static_cast<std::size_t>(slot(target))];
}

void SidePanel::openMenu(SideWindowId target, const QPoint& globalPos) { prepareMenu(target)->popup(globalPos); }

void SidePanel::runCommand(SideCommand command) {
  const SideWindowId target = m_menuTarget;
  if (target == SideWindowId::None) return;
  switch (command) {
    case SideCommand::Copy:
      view(target).copySelection();
      return;
    case SideCommand::Save:
      // Asked again here because the enabled state is only refreshed by prepareMenu and can be out
      // of date when a command arrives another way.
      if (m_model.canSave()) save(target);
      return;
    case SideCommand::Clear:
      if (m_model.canClear()) clearWindow(target);
      return;
    case SideCommand::Hide:
      // The model may refuse to hide a window. Visibility then stays as it was, and the view is
      // only told that text has arrived.
      if (!m_model.hide(target)) {
        textAdded(target);  // the refusal
        return;
      }
      applyVisibility();
      return;
    case SideCommand::ShowRight:
      showWindow(SideWindowId::Related);
      return;
    case SideCommand::ShowLeft:
      showWindow(SideWindowId::Public);
      return;
  }
}

void SidePanel::showWindow(SideWindowId id) {
  // The layout is touched only when the model agrees to show the window.
  if (m_model.show(id)) applyVisibility();
}

void SidePanel::save(SideWindowId id) {
  const std::string text = m_model.window(id).plainText();
  // An empty window ends the command before a file dialog opens, so no empty file is written.
  if (text.empty()) return;
  const std::string name = id == SideWindowId::Public ? gbk(u8"系统信息") : gbk(u8"与我有关的文件");
  const std::optional<std::string> path =
      m_ui.saveFileDialog(gbk(u8"另存为"), name + " (*.txt);;All Files (*.*)", "", "txt");
  // No path or an empty one counts as cancelled and leaves without a message; only a failed write
  // brings up the warning.
  if (!path || path->empty()) return;
  if (!ReplaceFileContents(std::filesystem::path(*path), text))
    m_ui.messageBox(gbk(u8"保存文件失败: ") + utf8ToGbk(*path), gbk(u8"另存为"), MessageButtons::Ok, MessageIcon::Warning);
}

void SidePanel::clearWindow(SideWindowId id) {
  if (!m_ui.question(gbk(u8"是否真的要清除窗口中的内容?"), gbk(u8"清除或不"))) return;
  // The text is dropped from the model before the view is told, so the view does not refresh from
  // the old content.
  m_model.window(id).clear();
  view(id).cleared();
}

void SidePanel::applyVisibility() {
  // A hidden window takes its divider with it; the other takes the space.
  m_public->setVisible(m_model.publicShown());
  m_related->setVisible(m_model.relatedShown());
}

void SidePanel::textAdded(SideWindowId id) { view(id).textArrived(); }

// The model gets the text first because the view is only notified and is not handed the text
// itself.
void SidePanel::addPublicText(const std::string& gbkText) {
  m_model.addPublicText(gbkText);
  textAdded(SideWindowId::Public);
}

void SidePanel::addRelatedText(const std::string& gbkText) {
  m_model.addRelatedText(gbkText);
  textAdded(SideWindowId::Related);
}

void SidePanel::setBackground(const QColor& colour) {
  m_public->setBackground(colour);
  m_related->setBackground(colour);
}

// Accepting Return, Enter and Escape stops them from travelling on to the parent widget; other
// keys take the normal route.
void SidePanel::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
      event->accept();  // the panel is no dialog: nothing closes or confirms it
      return;
    default:
      QWidget::keyPressEvent(event);
  }
}

}  // namespace velko
