#include "protocol/ui/notice_window.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/qt/qt_scheduler.h"
#include "platform/qt/qt_text.h"

namespace velko {

NoticeWindow::NoticeWindow(const std::string& gbkText, std::function<void()> onClosed,
                           std::unique_ptr<Scheduler> scheduler, QWidget* parent)
    : QWidget(parent, Qt::Window),
      m_scheduler(std::move(scheduler)),
      m_notice(std::make_unique<Notice>(*m_scheduler, gbkText)),
      m_onClosed(std::move(onClosed)) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowModality(Qt::NonModal);
  // The window takes the program's icon from the application, when it has one.
  setWindowTitle(toQString(m_notice->title()));

  QString text = toQString(gbkText);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  m_text = new QLabel(text);
  m_text->setTextFormat(Qt::PlainText);
  m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);

  // A text of more lines than the window grows for scrolls instead of being cut off.
  m_scroll = new QScrollArea;
  m_scroll->setFrameShape(QFrame::NoFrame);
  m_scroll->setWidgetResizable(true);
  m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_scroll->setWidget(m_text);

  m_close = new QPushButton(QStringLiteral("关 闭"));
  m_close->setFixedSize(80, 22);
  connect(m_close, &QPushButton::clicked, this, [this] { m_notice->close(); });

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_scroll, 1);
  layout->addWidget(m_close, 0, Qt::AlignHCenter);

  m_titleWatch = m_notice->titleChanged.connect([this](const std::string& title) { setWindowTitle(toQString(title)); });
  m_closedWatch = m_notice->closed.connect([this] { finish(); });
  fitToText();
  m_close->setFocus();
}

NoticeWindow::~NoticeWindow() = default;

void NoticeWindow::fitToText() {
  // The size rule counts 6 pixels a byte and 14 a line, which fits a
  // 12-pixel font; a wider font, CJK above all, would be cut off, so the
  // window is never smaller than the text needs, up to the rule's 41 lines.
  // The caption is the window manager's, outside this client area.
  const NoticeLayout& rule = m_notice->layout();
  const QMargins margins = layout()->contentsMargins();
  const int shownLines = std::min(rule.lines, NoticeLayout::kMaxLines);
  const QFontMetrics metrics(m_text->font());
  const QSize textSize = m_text->sizeHint();
  const bool scrolls = textSize.height() > shownLines * metrics.lineSpacing() + 2;
  const int scrollBar = scrolls ? style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
  const int textWidth = textSize.width() + scrollBar + margins.left() + margins.right();
  const int textHeight = std::min(textSize.height(), shownLines * metrics.lineSpacing() + 2) + layout()->spacing() +
                         m_close->height() + margins.top() + margins.bottom();
  resize(std::max(rule.widthPx(), textWidth), std::max(rule.heightPx(0), textHeight));
}

void NoticeWindow::finish() {
  if (!m_inCloseEvent) close();
  if (m_onClosed) {
    auto onClosed = std::move(m_onClosed);
    m_onClosed = nullptr;
    onClosed();
  }
}

void NoticeWindow::closeEvent(QCloseEvent* event) {
  m_inCloseEvent = true;
  m_notice->close();
  m_inCloseEvent = false;
  event->accept();
}

void NoticeWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    m_notice->close();
    return;
  }
  QWidget::keyPressEvent(event);
}

NoticeWindow* openNotice(QWidget* parent, const std::string& gbkTextWithCRLF, std::function<void()> onClosed) {
  auto* window = new NoticeWindow(gbkTextWithCRLF, std::move(onClosed), std::make_unique<QtScheduler>(), parent);
  window->show();
  return window;
}

}  // namespace velko
