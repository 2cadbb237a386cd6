#pragma once
// The terminal view: paints the terminal model (the ring of received lines,
// its scroll position and selection), forwards the pointer, the keys, the
// wheel and its size to it, copies and saves its contents, and acts on the
// words under the mouse pointer. It repaints at most once per display frame:
// lines that arrive between two frames move the window's pixels once, by all
// of them.
//
// The view knows nothing of the session: the composition root connects its
// callbacks to the frame, and feeds it text through TerminalOutput.

#include <QAbstractScrollArea>
#include <QColor>
#include <QFont>
#include <QList>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "terminal/ansi_colours.h"
#include "terminal/contents_file.h"
#include "terminal/terminal_model.h"
#include "terminal/ui/frame_pacer.h"
#include "terminal/terminal_output.h"
#include "terminal/word_finder.h"
#include "terminal/ui/glyph_atlas.h"
#include "terminal/ui/row_renderer.h"

class QAction;
class QMenu;
class QMovie;

namespace velko {

class CommandInputControl;
class SettingsStore;
class UserInterface;
enum class WordCommand;

struct MudViewCallbacks {
  // A command for the server, without echo (GBK).
  std::function<void(const std::string& text, bool echo)> sendCommand;
  // The command input: clicked words and lines go there, a right click
  // pastes the selection, and the keyboard goes back to it.
  CommandInputControl* commandInput = nullptr;
  // An address for the desktop's default handler; unset: QDesktopServices.
  std::function<void(const std::string& address)> openAddress;
  // The say-to dialog for a player's name.
  std::function<void(const std::string& name)> openSayTo;
  // Icon n is missing below "Icon"; fetch it.
  std::function<void(int n)> downloadIcon;
  // Runs the system configuration dialog; true when it was confirmed.
  std::function<bool()> openSystemConfig;
  // The default background colour changed (the side windows follow it).
  std::function<void(const QColor& colour)> backColourChanged;
};

// The view's own commands, for the frame's menus and tool bar.
enum class ViewCommand { Copy, SaveText, SaveAnsi, Font, SystemConfig, BackColour, AnsiColours, PageUp, PageDown };

class CMudView : public QAbstractScrollArea, public TerminalOutput {
  Q_OBJECT

 public:
  CMudView(SettingsStore& settings, UserInterface& ui, QWidget* parent = nullptr);
  ~CMudView() override;

  void setCallbacks(MudViewCallbacks callbacks) { m_callbacks = std::move(callbacks); }
  // The frame's entries of the standard context menu (timers, triggers,
  // log in, log out, disconnect), placed after the save entries.
  void setFrameMenuActions(QList<QAction*> actions) { m_frameActions = std::move(actions); }
  QAction* action(ViewCommand command) const;

  // TerminalOutput
  void AppendOutput(const std::string& text, bool newline, bool flush) override;
  void FlushOutput() override;

  // Commands.
  void copySelection();
  void pageUp();
  void pageDown();
  // Shows the newest line on the bottom row.
  void scrollToBottom();
  void saveContents(ContentsFormat format);
  void chooseFont();
  void chooseBackColour();
  void openAnsiColours();
  void runSystemConfig();
  void runWordCommand(WordCommand command);
  // Takes over "BoldAsHigh", "h_spacing", "v_spacing", "enable_ansi" and "TABSIZE" at once.
  void applyConfiguration();
  // Reloads the "AnsiColors" table and repaints.
  void LoadAnsiColours();
  void clearWindow();

  // Applies the frame that is due now instead of at the next clock tick.
  void flushFrame();

  TerminalModel& model() { return m_model; }
  LineBuffer& buffer() { return m_model.buffer(); }
  const ScrollState& scrollState() const { return m_model.scroll(); }
  const ColourSettings& colours() const { return m_colours; }
  int cellWidth() const { return m_cellWidth; }
  int lineHeight() const { return m_lineHeight; }
  const QFont& normalFont() const { return m_normalFont; }
  const QFont& boldFont() const { return m_boldFont; }
  const HoverWord& hoverWord() const { return m_hover; }
  bool selectionActive() const { return m_model.selectionActive(); }
  std::uint64_t framesPainted() const { return m_framesPainted; }

 signals:
  // The view changed its size (the server is told the new size in cells).
  void resized();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  void createActions();
  void loadFonts();
  void applyFonts(const QFont& normal, const QFont& bold);
  void layoutView();
  void ensureLayout();
  void setPosition(int pos);
  void textArrived();
  void runFrame();
  void paintRows(QPainter& painter, const QRect& clip);
  void drawIcon(QPainter& painter, int n, int row);
  void updateHover(const QPoint& p);
  void invalidate(const std::vector<PixelRect>& rects);
  void invalidateSelection();
  void clearSelection();
  void doAction(const struct WordAction& action, int y);
  void selectLineAt(int y);
  void showContextMenu(const QPoint& globalPos);

  SettingsStore& m_settings;
  UserInterface& m_ui;
  TerminalModel m_model;
  MudViewCallbacks m_callbacks;
  ColourSettings m_colours;
  FontSettings m_fontSettings;
  QFont m_normalFont;
  QFont m_boldFont;
  GlyphAtlas m_atlas;
  RowRenderer m_renderer;

  int m_cellWidth = 8;
  int m_lineHeight = 16;
  bool m_layoutDirty = true;

  // The frame clock.
  FramePacer m_pacer{this, [this] { runFrame(); }};
  std::uint64_t m_framesPainted = 0;

  // The word under the pointer.
  std::string m_hoverLine;
  HoverWord m_hover;

  // Icons below "Icon": animated GIFs play; a missing one is asked for once
  // until it exists.
  std::map<int, QMovie*> m_icons;
  std::set<int> m_iconsAsked;

  QList<QAction*> m_frameActions;
  std::map<ViewCommand, QAction*> m_actions;
};

}  // namespace velko
