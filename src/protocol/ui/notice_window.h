#pragma once
// The notice window: a modeless top-level window with the server's text
// above a centred "关 闭" button, sized to the text, closing itself after 60
// seconds. It deletes itself when closed; however it closes (button,
// countdown, window manager, Esc), onClosed is called once.

#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "common/signal.h"
#include "protocol/notice.h"

class QLabel;
class QPushButton;
class QScrollArea;

namespace velko {

class Scheduler;

class NoticeWindow : public QWidget {
  Q_OBJECT

 public:
  // `gbkText` has its lines ended by CR LF; `scheduler` is the window's own
  // (its countdown timer), kept for the window's life.
  NoticeWindow(const std::string& gbkText, std::function<void()> onClosed, std::unique_ptr<Scheduler> scheduler,
               QWidget* parent = nullptr);
  ~NoticeWindow() override;

  const Notice& notice() const { return *m_notice; }
  QLabel* textLabel() const { return m_text; }
  QPushButton* closeButton() const { return m_close; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void finish();
  void fitToText();

  std::unique_ptr<Scheduler> m_scheduler;
  std::unique_ptr<Notice> m_notice;
  std::function<void()> m_onClosed;
  QScrollArea* m_scroll = nullptr;
  QLabel* m_text = nullptr;
  QPushButton* m_close = nullptr;
  bool m_inCloseEvent = false;
  Connection m_titleWatch;
  Connection m_closedWatch;
};

// Opens a notice over `parent` (its own window, not modal) and shows it.
// The window owns itself; the pointer is valid until it closes.
NoticeWindow* openNotice(QWidget* parent, const std::string& gbkTextWithCRLF, std::function<void()> onClosed);

}  // namespace velko
