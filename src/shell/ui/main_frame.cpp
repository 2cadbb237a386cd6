/*
 * Builds the main window out of menus, a tool bar, three dock bars, status panes and an input bar,
 * and lets other parts of the program take these over. The menus must be built first, because the
 * tool bar and the status bar look their actions up in m_actions. A menu action starts disabled
 * and comes alive through onAction() or adoptAction(), while the set and replace methods swap the
 * first, plain widgets for real ones and delete the old ones later. Window placement and bar
 * layout are saved and restored separately through the settings store.
 */
#include "shell/ui/main_frame.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDockWidget>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "shell/clock_pane.h"
#include "common/settings_store.h"
#include "shell/ui/menu_table.h"

namespace velko {

namespace {
QString fromUtf8(const char* s) { return QString::fromUtf8(s); }
}  // namespace

CMainFrame::CMainFrame(SettingsStore& settings, QWidget* parent) : QMainWindow(parent), m_settings(settings) {
  setObjectName(QStringLiteral("Brenmar"));
  setWindowTitle(QStringLiteral("Velko Client"));
  setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks);
  // Holds the centre until setTerminalView() brings the real view.
  auto* placeholder = new QWidget(this);
  setCentralWidget(placeholder);
  buildMenus();
  buildToolBar();
  buildBars();
  buildStatusBar();
  buildInputBar();
  // Only prepared here; startClock() sets it going, since the online time needs a starting point
  // first.
  m_clock = new QTimer(this);
  m_clock->setInterval(1000);
  connect(m_clock, &QTimer::timeout, this, &CMainFrame::updateClock);
}

CMainFrame::~CMainFrame() = default;

void CMainFrame::buildMenus() {
  std::map<std::string, QMenu*> menus;
  for (const MenuItemRow& row : FrameMenuTable()) {
    // A reference into the map: the first row that names a menu finds a null pointer and creates
    // the menu through it. Menus therefore appear in the order in which the table first names
    // them, and rows of one menu need not be neighbours.
    QMenu*& menu = menus[row.menu];
    if (!menu) menu = menuBar()->addMenu(fromUtf8(row.menu));
    // Separators share one key and have no action, so they must not reach m_actions.
    if (row.key == MenuKey::Separator) {
      menu->addSeparator();
      continue;
    }
    auto* act = menu->addAction(QString::fromUtf16(row.text));
    act->setObjectName(QString::fromLatin1(row.name));
    act->setCheckable(row.checkable);
    if (*row.shortcut) act->setShortcut(QKeySequence(QString::fromLatin1(row.shortcut)));
    act->setEnabled(false);  // until a subsystem takes it
    m_actions[row.key] = act;
  }
  // The appearance submenu of the configuration menu; its skins are listed by the skin service.
  if (QMenu* config = menus["系统配置(&O)"]) {
    // Looking up a title the table does not have gives a null pointer, and then the whole submenu
    // is left out.
    QMenu* skins = config->addMenu(QStringLiteral(u"改变Velko的外观"));
    auto* load = skins->addAction(QStringLiteral(u"装入自定义界面"));
    load->setObjectName(QStringLiteral("loadSkin"));
    load->setEnabled(false);
    // Entered like a table row, so onAction() and adoptAction() can reach it by its key.
    m_actions[MenuKey::LoadSkin] = load;
    skins->addSeparator();
  }
}

// Gives null for a key without an action, which callers have to test.
QAction* CMainFrame::action(MenuKey key) const {
  auto it = m_actions.find(key);
  return it == m_actions.end() ? nullptr : it->second;
}

// Enables the action and connects the handler. Each call adds a connection, so a second handler
// for the same key runs as well as the first and does not replace it. With the frame as context
// the connection ends when the frame is destroyed.
void CMainFrame::onAction(MenuKey key, std::function<void()> handler) {
  QAction* act = action(key);
  if (!act) return;
  act->setEnabled(true);
  act->setProperty("wired", true);
  connect(act, &QAction::triggered, this, [h = std::move(handler)]() { h(); });
}

// Puts another action in the old one's place wherever that is shown, in menus and tool bars alike.
// The replacement keeps its own text, shortcut and enabled state; nothing is copied over.
void CMainFrame::adoptAction(MenuKey key, QAction* replacement) {
  QAction* old = action(key);
  if (!old || !replacement || old == replacement) return;
  for (QObject* owner : old->associatedObjects()) {
    if (auto* w = qobject_cast<QWidget*>(owner)) {
      // Inserted before the old action is removed, because the old one marks the position.
      w->insertAction(old, replacement);
      w->removeAction(old);
    }
  }
  // The map changes before the old action goes, so action() cannot return a deleted one.
  m_actions[key] = replacement;
  replacement->setProperty("wired", true);
  old->deleteLater();
}

void CMainFrame::insertActionAfter(MenuKey key, QAction* added) {
  QAction* anchor = action(key);
  if (!anchor || !added) return;
  for (QObject* owner : anchor->associatedObjects()) {
    // Only menus get the addition; a tool bar that also shows the anchor is passed over.
    auto* menu = qobject_cast<QMenu*>(owner);
    if (!menu) continue;
    const QList<QAction*> items = menu->actions();
    int at = items.indexOf(anchor);
    // Qt inserts before a given action, so "after" means before the next one: with the anchor at
    // index 2 of 5 that is index 3. An anchor at the end has no next one and the action is
    // appended.
    if (at + 1 < items.size()) menu->insertAction(items[at + 1], added);
    else menu->addAction(added);
  }
}

void CMainFrame::replaceBar(Bar which, QDockWidget* dock) {
  QDockWidget* old = m_bars[which];
  if (!dock || dock == old) return;
  // Qt's saved window state finds a dock by its object name, so the new dock must carry the old
  // name for a stored layout to apply to it.
  dock->setObjectName(old->objectName());
  dock->setWindowTitle(old->windowTitle());
  dock->setAllowedAreas(old->allowedAreas());
  // Has to be read before the removal, while the window's layout still knows where the old dock
  // is.
  Qt::DockWidgetArea area = dockWidgetArea(old);
  removeDockWidget(old);
  old->deleteLater();
  addDockWidget(area, dock);
  m_bars[which] = dock;
}

void CMainFrame::buildToolBar() {
  m_toolBar = addToolBar(QStringLiteral(u"工具栏"));
  m_toolBar->setObjectName(QStringLiteral("Brenmar Settings"));
  m_toolBar->setAllowedAreas(Qt::AllToolBarAreas);
  for (MenuKey key : {MenuKey::Login, MenuKey::Logout, MenuKey::Disconnect, MenuKey::Separator,
                      MenuKey::TriggerDialog, MenuKey::TimerDialog, MenuKey::AddAlias, MenuKey::Separator,
                      MenuKey::SystemConfig, MenuKey::Help}) {
    if (key == MenuKey::Separator) {
      m_toolBar->addSeparator();
      continue;
    }
    // The tool bar shows the same QAction as the menu, so enabling or replacing it takes effect in
    // both. Keys without an action are skipped.
    if (QAction* act = action(key)) m_toolBar->addAction(act);
  }
  if (QAction* t = action(MenuKey::ToolBar)) {
    t->setEnabled(true);
    t->setProperty("wired", true);
    // Set before the connections are made, so the initial check mark triggers nothing.
    t->setChecked(true);
    connect(t, &QAction::toggled, m_toolBar, &QWidget::setVisible);
    // The way back: when the bar is hidden or shown by other means, the menu's check mark follows.
    // The two connections do not chase each other, since toggled is sent only on a change.
    connect(m_toolBar, &QToolBar::visibilityChanged, t, &QAction::setChecked);
  }
}

void CMainFrame::buildBars() {
  struct BarLayout {
    const char* name;
    Qt::DockWidgetAreas allowed;
    Qt::DockWidgetArea start;
  };
  // The position in this table is the index into m_bars, so the rows must keep the order of the
  // Bar values.
  const BarLayout rows[3] = {
      {"Brenmar Short", Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea, Qt::LeftDockWidgetArea},
      {"Brenmar Comm", Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea, Qt::RightDockWidgetArea},
      {"Brenmar List", Qt::TopDockWidgetArea | Qt::BottomDockWidgetArea, Qt::BottomDockWidgetArea},
  };
  for (int i = 0; i < 3; ++i) {
    auto* dock = new QDockWidget(QString::fromLatin1(rows[i].name), this);
    dock->setObjectName(QString::fromLatin1(rows[i].name));
    dock->setAllowedAreas(rows[i].allowed);
    // An empty widget until setBarContent() supplies the real one.
    dock->setWidget(new QWidget(dock));
    addDockWidget(rows[i].start, dock);
    m_bars[i] = dock;
  }
}

void CMainFrame::buildStatusBar() {
  struct PaneLayout {
    const char16_t* text;
    int minWidth;
    int stretch;
  };
  // Pane 1 is the widest; pane 2 holds the automation switches.
  const PaneLayout rows[PaneCount] = {{u"就绪", 40, 1},  {u"提示", 380, 2}, {u"状态", 150, 1},
                                     {u"时间", 72, 1},   {u"大写", 40, 0}, {u"方向", 60, 0}};
  for (int i = 0; i < PaneCount; ++i) {
    auto* label = new QLabel(QString::fromUtf16(rows[i].text), this);
    label->setMinimumWidth(rows[i].minWidth);
    label->setObjectName(QStringLiteral("pane%1").arg(i));
    // The message pane goes to the left, where a temporary status message may cover it; permanent
    // widgets sit on the right and stay visible.
    if (i == MessagePane) statusBar()->addWidget(label, rows[i].stretch);
    else statusBar()->addPermanentWidget(label, rows[i].stretch);
    m_panes[i] = label;
  }
  if (QAction* s = action(MenuKey::StatusBar)) {
    s->setEnabled(true);
    s->setProperty("wired", true);
    s->setChecked(true);
    connect(s, &QAction::toggled, statusBar(), &QWidget::setVisible);
  }
}

void CMainFrame::buildInputBar() {
  m_inputBar = new QToolBar(QStringLiteral(u"输入栏"), this);
  m_inputBar->setObjectName(QStringLiteral("InputBar"));
  m_inputBar->setMovable(false);
  m_inputBar->setFloatable(false);
  auto* host = new QWidget(m_inputBar);
  m_inputLayout = new QHBoxLayout(host);
  m_inputLayout->setContentsMargins(2, 2, 2, 2);
  // A plain editable box to begin with; setCommandInput() can put another widget in its place.
  auto* input = new QComboBox(host);
  input->setEditable(true);
  input->setObjectName(QStringLiteral("commandInput"));
  input->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // The only item with a stretch factor, so the input takes the spare width and the buttons keep
  // their size.
  m_inputLayout->addWidget(input, 1);
  m_commandInput = input;
  struct SwitchLayout {
    const char16_t* label;
    const char16_t* tip;
    const char* name;
  };
  // switchButton() uses the enum's value as the index, so the order here must match SwitchButton.
  const SwitchLayout switches[3] = {{u"触", u"打开或者关闭触发器", "triggerSwitch"},
                                  {u"定", u"打开或者关闭定时器", "timerSwitch"},
                                  {u"解", u"打开或者关闭'# ;' 解释", "explainSwitch"}};
  for (int i = 0; i < 3; ++i) {
    auto* b = new QToolButton(host);
    b->setText(QString::fromUtf16(switches[i].label));
    b->setToolTip(QString::fromUtf16(switches[i].tip));
    b->setCheckable(true);
    b->setObjectName(QString::fromLatin1(switches[i].name));
    m_inputLayout->addWidget(b);
    m_switches[i] = b;
  }
  m_portraitButton = new QToolButton(host);
  m_portraitButton->setText(QStringLiteral("(&C)"));
  m_portraitButton->setObjectName(QStringLiteral("portrait"));
  m_inputLayout->addWidget(m_portraitButton);
  m_inputBar->addWidget(host);
  addToolBar(Qt::BottomToolBarArea, m_inputBar);
}

void CMainFrame::setTerminalView(QWidget* view) {
  // Taken out first because setCentralWidget() would delete the old widget itself; this way its
  // deletion waits for the event loop.
  QWidget* old = takeCentralWidget();
  setCentralWidget(view);
  if (old) old->deleteLater();
}

void CMainFrame::setBarContent(Bar which, QWidget* content) {
  QDockWidget* dock = m_bars[which];
  QWidget* old = dock->widget();
  dock->setWidget(content);
  // Passing the current content again is allowed and must not delete it.
  if (old && old != content) old->deleteLater();
}

QDockWidget* CMainFrame::bar(Bar which) const { return m_bars[which]; }

void CMainFrame::setCommandInput(QWidget* input) {
  if (!input || input == m_commandInput) return;
  // The layout hands back the item that held the old widget: it is ours to delete.
  delete m_inputLayout->replaceWidget(m_commandInput, input);
  m_commandInput->deleteLater();
  m_commandInput = input;
  // The size policy belongs to the widget and not to its place in the layout, so the new input
  // needs it set again.
  input->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QToolButton* CMainFrame::switchButton(SwitchButton which) const { return m_switches[static_cast<int>(which)]; }

// A pane number out of range is ignored here; paneText() answers it with an empty string and
// paneWidth() with 0.
void CMainFrame::setPaneText(int pane, const QString& text) {
  if (pane >= 0 && pane < PaneCount) m_panes[pane]->setText(text);
}

QString CMainFrame::paneText(int pane) const {
  return pane >= 0 && pane < PaneCount ? m_panes[pane]->text() : QString();
}

int CMainFrame::paneWidth(int pane) const { return pane >= 0 && pane < PaneCount ? m_panes[pane]->width() : 0; }

void CMainFrame::startClock(long long startSeconds) {
  m_startSeconds = startSeconds;
  // Called once directly, so the pane is filled without waiting for the timer's first second.
  updateClock();
  m_clock->start();
}

void CMainFrame::updateClock() {
  QDateTime now = QDateTime::currentDateTime();
  QTime t = now.time();
  // The start must be given in seconds since the epoch: a start of 1000 and a present time of 1090
  // make 90 seconds online.
  long long online = now.toSecsSinceEpoch() - m_startSeconds;
  std::string text = ClockPaneText(paneWidth(ClockPane), {t.hour(), t.minute(), t.second()}, online);
  m_panes[ClockPane]->setText(QString::fromLatin1(text.c_str()));
}

void CMainFrame::restorePlacement() {
  // The fixed size only serves when Qt reports no primary screen.
  QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                   : QRect(0, 0, 1024, 768);
  int left = m_settings.GetProfileInt("Window", "left", 0);
  int top = m_settings.GetProfileInt("Window", "top", 0);
  int right = m_settings.GetProfileInt("Window", "right", screen.width());
  int bottom = m_settings.GetProfileInt("Window", "bottom", screen.height());
  // For example left 900 and right 1000 leave a width of 100, below 200, so the window gets the
  // screen's available size instead.
  if (right - left < 200 || bottom - top < 150) {  // a placement no one can use
    left = top = 0;
    right = screen.width();
    bottom = screen.height();
  }
  setGeometry(left, top, right - left, bottom - top);
}

void CMainFrame::savePlacement() {
  // For a maximised or minimised window the normal geometry is the one to return to, not the
  // present one.
  QRect r = isMaximized() || isMinimized() ? normalGeometry() : geometry();
  if (!r.isValid()) r = geometry();
  m_settings.WriteProfileInt("Window", "left", r.left());
  // Not QRect::right(), which is left + width - 1: a window at 100 with width 800 stores 900, and
  // restorePlacement() gets 800 back. With right() it would lose a pixel on each run.
  m_settings.WriteProfileInt("Window", "right", r.left() + r.width());
  m_settings.WriteProfileInt("Window", "top", r.top());
  m_settings.WriteProfileInt("Window", "bottom", r.top() + r.height());
}

namespace {
constexpr std::string_view kBarLayoutKey = "Software\\Brenmar\\Velko\\Settings\\Toolbar";
constexpr std::string_view kBarLayoutValue = "Brenmar Settings";
}  // namespace

void CMainFrame::restoreBarLayout() {
  std::string stored = m_settings.ReadRegValueAt(kBarLayoutKey, kBarLayoutValue);
  if (stored.empty()) return;
  // restoreState() matches bars by object name, so they have to exist under their final names
  // before this is called.
  restoreState(QByteArray::fromBase64(QByteArray::fromStdString(stored)));
}

void CMainFrame::saveBarLayout() {
  // The state is binary; Base64 turns it into plain text that can be stored as a string value.
  m_settings.WriteRegValueAt(kBarLayoutKey, kBarLayoutValue, saveState().toBase64().toStdString());
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  // Without a handler the window simply closes; a handler that returns false keeps it open.
  if (onCloseRequested && !onCloseRequested()) {
    event->ignore();
    return;
  }
  event->accept();
}

}  // namespace velko
