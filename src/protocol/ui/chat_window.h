#pragma once
// A chat window: a received message (receive mode) or a message being written
// (send mode). Modeless, one per message or conversation, several at once;
// it deletes itself when it closes. It shows its ChatWindowModel and hands
// it the player's presses. Alt+S and Ctrl+Enter act as the first button.
// The banner area of the window is left to the banner service.

#include <QDialog>
#include <memory>
#include <string>

#include "protocol/chat_window_model.h"

class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class QMovie;
class QPushButton;
class QShortcut;
class QTextEdit;

namespace velko {

class Scheduler;

class ChatWindow : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kAnimationTimer = 200;  // one second: the next frame of an animated picture
  static constexpr int kCloseTimer = 201;      // 100 ms after a send
  static constexpr int kHistoryHeight = 200;

  // `scheduler` is the window's own, kept for its life.
  ChatWindow(ChatContext& context, ChatMode mode, const std::string& record, std::unique_ptr<Scheduler> scheduler,
             QWidget* parent = nullptr);
  ~ChatWindow() override;

  const ChatWindowModel& model() const { return *m_model; }
  QGroupBox* peerBox() const { return m_peerBox; }
  QTextEdit* messageEdit() const { return m_message; }
  QTextEdit* historyEdit() const { return m_history; }
  QComboBox* emoteList() const { return m_emotes; }
  QLabel* senderPicture() const { return m_picture; }
  QLabel* emotePictureLabel() const { return m_emotePicture; }
  QPushButton* firstButton() const { return m_first; }
  QPushButton* nextButton() const { return m_next; }
  QPushButton* historyButton() const { return m_historyButton; }
  QPushButton* lastButton() const { return m_last; }
  QPushButton* hotButton() const { return m_hot; }
  QLabel* bannerLabel() const { return m_banner; }
  // Buttons of the bottom row, left to right, as laid out now.
  QList<QPushButton*> buttonRow() const;

  // The text the first button would send: the field's lines ended by CR LF (GBK).
  std::string messageText() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildWidgets();
  void addBanner(QVBoxLayout& layout);
  void showModel();
  void layOutButtons();
  void loadPicture();
  void pressFirst();
  void toggleHistory();
  void nextFrame();

  std::unique_ptr<Scheduler> m_scheduler;
  ChatBanner* m_bannerSource = nullptr;
  QLabel* m_banner = nullptr;
  QString m_bannerAddress;
  std::unique_ptr<ChatWindowModel> m_model;
  QGroupBox* m_peerBox = nullptr;
  QLabel* m_picture = nullptr;
  QLabel* m_emotePicture = nullptr;
  QLabel* m_name = nullptr;
  QLabel* m_mail = nullptr;
  QLabel* m_sex = nullptr;
  QLabel* m_date = nullptr;
  QTextEdit* m_message = nullptr;
  QTextEdit* m_history = nullptr;
  QComboBox* m_emotes = nullptr;
  QPushButton* m_hot = nullptr;
  QPushButton* m_first = nullptr;
  QPushButton* m_next = nullptr;
  QPushButton* m_historyButton = nullptr;
  QPushButton* m_last = nullptr;
  QHBoxLayout* m_buttons = nullptr;
  QShortcut* m_altS = nullptr;
  QMovie* m_movie = nullptr;
};

}  // namespace velko
