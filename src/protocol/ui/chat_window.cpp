/*
 * Builds a dialog around a ChatWindowModel, which decides what a press means while the window
 * shows the outcome. The constructor creates the widgets, fills them from the model and then loads
 * the peer's picture, and that order is required because the later steps write to the widgets of
 * the first. The first button, Alt+S and Ctrl+Enter all end in pressFirst, whose result may turn a
 * receiving window into a sending one by running showModel again. Text is GBK with CR LF in the
 * model and a QString with bare line feeds in the widgets, converted on the way in and out.
 */
#include "protocol/ui/chat_window.h"

#include <QDesktopServices>
#include <QUrl>

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTextEdit>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/qt/qt_text.h"
#include "platform/scheduler.h"
#include "protocol/ui/chat_pictures.h"

namespace velko {

namespace {

QString shown(const std::string& gbkText) {
  QString text = toQString(gbkText);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return text;
}

// Return is the main key and Enter the one on the keypad. Only the Ctrl bit is tested, so
// Ctrl+Shift+Enter counts as well.
bool isCtrlEnter(const QKeyEvent* key) {
  return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && (key->modifiers() & Qt::ControlModifier);
}

}  // namespace

ChatWindow::ChatWindow(ChatContext& context, ChatMode mode, const std::string& record,
                       std::unique_ptr<Scheduler> scheduler, QWidget* parent)
    : QDialog(parent),
      m_scheduler(std::move(scheduler)),
      m_bannerSource(context.banner),
      m_model(std::make_unique<ChatWindowModel>(context, mode, record)) {
  // Closing destroys the object, so a window has to be created with new and a pointer to it is not
  // valid after the close.
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);
  setObjectName(QStringLiteral("_chat"));
  buildWidgets();
  showModel();
  loadPicture();
  // Emotes count from 1 and pictures from 0, so emote 3 uses picture 2. A value of 0 means the
  // record has no emote, and the letter is used.
  if (m_model->recordEmote() > 0) setWindowIcon(QIcon(emotePicture(m_model->recordEmote() - 1)));
  else setWindowIcon(messageIcon());
  m_scheduler->startTimer(kAnimationTimer, 1000, true, [this] { nextFrame(); });
  // The size must be settled before the move, which centres by it: a 400 x 300 window has its
  // centre at (199, 149), so around the point (500, 400) it goes to (301, 251). A hidden parent
  // gives no useful position, so the screen's free area is used then.
  adjustSize();
  if (const QScreen* screen = parent ? parent->screen() : this->screen()) {
    const QRect area = parent && parent->isVisible() ? parent->frameGeometry() : screen->availableGeometry();
    move(area.center() - rect().center());
  }
  m_message->setFocus();
}

// Both timer callbacks capture this, so they are stopped before the members they use go away.
ChatWindow::~ChatWindow() {
  m_scheduler->stopTimer(kAnimationTimer);
  m_scheduler->stopTimer(kCloseTimer);
}

// The banner: its picture (animated when it is a GIF of several frames) and
// a click that opens its address with the desktop's handler.
void ChatWindow::addBanner(QVBoxLayout& layout) {
  // On this return, or when the picture cannot be read, m_banner stays null and eventFilter never
  // matches it.
  if (m_bannerSource == nullptr) return;
  const ChatBannerView view = m_bannerSource->banner();
  auto* movie = new QMovie(QString::fromStdString(view.picture.string()), QByteArray(), this);
  if (!movie->isValid()) {
    delete movie;
    return;
  }
  m_banner = new QLabel;
  m_banner->setAlignment(Qt::AlignCenter);
  m_banner->setMovie(movie);
  m_bannerAddress = QString::fromStdString(view.address);
  if (!m_bannerAddress.isEmpty()) m_banner->setCursor(Qt::PointingHandCursor);
  m_banner->installEventFilter(this);
  // This movie runs at its file's own pace, unlike the peer's picture, which nextFrame advances by
  // timer.
  movie->start();
  layout.addWidget(m_banner);
}

void ChatWindow::buildWidgets() {
  m_peerBox = new QGroupBox;
  m_picture = new QLabel;
  m_picture->setFixedSize(32, 32);
  m_picture->setAlignment(Qt::AlignCenter);
  m_picture->setCursor(Qt::PointingHandCursor);
  m_picture->installEventFilter(this);
  m_emotePicture = new QLabel;
  m_emotePicture->setFixedSize(32, 32);
  m_name = new QLabel;
  m_mail = new QLabel;
  m_sex = new QLabel;
  m_date = new QLabel;
  m_hot = new QPushButton(QStringLiteral("加入HOT列表"));
  connect(m_hot, &QPushButton::clicked, this, [this] { m_model->addToHotList(); });

  auto* peer = new QGridLayout(m_peerBox);
  peer->addWidget(m_picture, 0, 0, 2, 1);
  peer->addWidget(m_name, 0, 1);
  peer->addWidget(m_date, 0, 2);
  peer->addWidget(m_mail, 1, 1);
  peer->addWidget(m_sex, 1, 2);
  peer->addWidget(m_emotePicture, 0, 3, 2, 1);
  peer->addWidget(m_hot, 0, 4, 2, 1, Qt::AlignVCenter);
  peer->setColumnStretch(1, 1);

  m_message = new QTextEdit;
  m_message->setAcceptRichText(false);
  m_message->setMinimumSize(360, 110);
  m_message->installEventFilter(this);

  m_emotes = new QComboBox;
  m_emotes->setIconSize(QSize(16, 16));
  const std::vector<std::string>& names = ChatWindowModel::EmoteNames();
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Entry 0 has no picture; entry n shows picture n - 1.
    if (i == 0) m_emotes->addItem(toQString(names[i]));
    else m_emotes->addItem(QIcon(emotePicture(static_cast<int>(i) - 1)), toQString(names[i]));
  }
  // Selected before the connect, so that filling the list does not call selectEmote on the model.
  m_emotes->setCurrentIndex(ChatWindowModel::kDefaultEmote);
  connect(m_emotes, &QComboBox::currentIndexChanged, this, [this](int index) { m_model->selectEmote(index); });

  m_history = new QTextEdit;
  m_history->setReadOnly(true);
  m_history->setFixedHeight(kHistoryHeight - 10);
  m_history->hide();

  m_first = new QPushButton;
  m_next = new QPushButton(QStringLiteral("(&N)下一条>>"));
  // A displayed record always fills the window, so there is never a next one to take here.
  m_next->setEnabled(false);
  m_historyButton = new QPushButton;
  m_last = new QPushButton;
  // In a QDialog push buttons are auto-default, and Enter in another field could then press one of
  // them.
  for (QPushButton* button : {m_first, m_next, m_historyButton, m_last, m_hot}) button->setAutoDefault(false);
  connect(m_first, &QPushButton::clicked, this, [this] { pressFirst(); });
  connect(m_historyButton, &QPushButton::clicked, this, [this] { toggleHistory(); });
  connect(m_last, &QPushButton::clicked, this, [this] { close(); });
  m_buttons = new QHBoxLayout;

  auto* emoteRow = new QHBoxLayout;
  emoteRow->addWidget(m_emotes);
  emoteRow->addStretch(1);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_peerBox);
  layout->addWidget(m_message, 1);
  layout->addLayout(emoteRow);
  layout->addWidget(m_history);
  layout->addLayout(m_buttons);
  addBanner(*layout);

  // The send button's own mnemonic is Alt+S in send mode; elsewhere this shortcut stands in.
  m_altS = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_S), this);
  connect(m_altS, &QShortcut::activated, this, [this] { pressFirst(); });
  // These cover the whole window, while eventFilter answers the same keys when they reach the
  // message field as a key press. A key taken by a shortcut is not delivered as a key press too,
  // so one stroke acts once.
  for (QKeyCombination keys : {Qt::CTRL | Qt::Key_Return, Qt::CTRL | Qt::Key_Enter}) {
    auto* shortcut = new QShortcut(QKeySequence(keys), this);
    connect(shortcut, &QShortcut::activated, this, [this] { pressFirst(); });
  }
}

// Run at construction and again after the switch to send mode, so whatever depends on the mode is
// set both ways here. It overwrites the message field with the model's talk text.
void ChatWindow::showModel() {
  const ChatWindowModel& model = *m_model;
  const bool receiving = model.mode() == ChatMode::Receive;
  setWindowTitle(toQString(model.title()));
  m_peerBox->setTitle(toQString(model.groupTitle()));
  m_name->setText(toQString(model.name()) + QStringLiteral(" (") + toQString(model.id()) + QStringLiteral(")"));
  m_date->setText(toQString(model.dateText()) + QLatin1Char(' ') + toQString(model.timeText()));
  m_mail->setText(toQString(model.mail()));
  m_sex->setText(toQString(model.sex()));
  m_message->setReadOnly(receiving);
  m_message->setPlainText(shown(model.talkForDisplay()));
  m_emotePicture->setVisible(receiving && model.recordEmote() > 0);
  if (receiving && model.recordEmote() > 0)
    m_emotePicture->setPixmap(emotePicture(model.recordEmote() - 1).scaled(32, 32));
  m_first->setText(toQString(model.firstButtonText()));
  m_historyButton->setText(toQString(model.historyButtonText()));
  m_last->setText(toQString(model.lastButtonText()));
  // If the button's text holds "&S", Alt+S already belongs to it. With both active Qt would find
  // the key ambiguous and press neither.
  m_altS->setEnabled(!m_first->text().contains(QStringLiteral("&S")));
  layOutButtons();
}

// Taking the buttons out first leaves just the stretches as items to delete; the buttons
// themselves survive and are added again in the order of the mode.
void ChatWindow::layOutButtons() {
  for (QPushButton* button : {m_first, m_next, m_historyButton, m_last}) m_buttons->removeWidget(button);
  while (QLayoutItem* item = m_buttons->takeAt(0)) delete item;
  QList<QPushButton*> order;
  if (m_model->mode() == ChatMode::Receive) order = {m_first, m_next, m_historyButton, m_last};
  else order = {m_historyButton, m_first, m_last};
  m_next->setVisible(m_model->mode() == ChatMode::Receive);
  m_buttons->addStretch(1);
  for (QPushButton* button : order) m_buttons->addWidget(button);
  m_buttons->addStretch(1);
}

QList<QPushButton*> ChatWindow::buttonRow() const {
  QList<QPushButton*> row;
  for (int i = 0; i < m_buttons->count(); ++i) {
    // A stretch has no widget, so the cast gives null and it is skipped. isHidden is used rather
    // than isVisible because it also answers correctly before the window is shown.
    if (auto* button = qobject_cast<QPushButton*>(m_buttons->itemAt(i)->widget()); button && !button->isHidden())
      row.append(button);
  }
  return row;
}

void ChatWindow::loadPicture() {
  const ChatPicture& picture = m_model->picture();
  const QString file = QString::fromStdString(picture.file.string());
  if (picture.animated) {
    m_movie = new QMovie(file, QByteArray(), this);
    // Reading frame 0 proves that the file can be decoded. The movie is never started, since the
    // one-second timer steps it.
    if (m_movie->isValid() && m_movie->jumpToFrame(0)) {
      m_movie->setScaledSize(QSize(32, 32));
      m_picture->setMovie(m_movie);
      return;
    }
    delete m_movie;
    // Null tells nextFrame that there is nothing to animate.
    m_movie = nullptr;
    m_picture->hide();
    return;
  }
  QImageReader reader(file);
  const QImage image = reader.read();
  // A still picture is shown only when it fits its 32 x 32 place.
  if (image.isNull() || image.width() > 32 || image.height() > 32) {
    m_picture->hide();
    return;
  }
  m_picture->setPixmap(QPixmap::fromImage(image));
}

void ChatWindow::nextFrame() {
  if (!m_movie) return;
  // The jump fails after the last frame, and the animation begins again at frame 0.
  if (!m_movie->jumpToNextFrame()) m_movie->jumpToFrame(0);
}

// The reverse of shown: "a\nb" in the field becomes "a\r\nb", then GBK. The last line gets no line
// end of its own.
std::string ChatWindow::messageText() const {
  QString text = m_message->toPlainText();
  text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  return fromQString(text);
}

void ChatWindow::pressFirst() {
  switch (m_model->pressFirstButton(messageText())) {
    case ChatWindowModel::Press::SwitchedToSend:
      showModel();
      // Clearing has to follow showModel, which has just put the model's text into the field.
      m_message->clear();
      m_message->setFocus();
      break;
    case ChatWindowModel::Press::Refused:
      m_message->setFocus();
      break;
    case ChatWindowModel::Press::Sent:
      showMinimized();
      // The close is left to a timer, so the window is minimised at once and deleted shortly
      // after.
      m_scheduler->startTimer(kCloseTimer, 100, false, [this] { close(); });
      break;
    case ChatWindowModel::Press::Ignored:
      break;
  }
}

void ChatWindow::toggleHistory() {
  const bool show = m_model->toggleHistory();
  m_history->setPlainText(show ? shown(m_model->historyText()) : QString());
  // The height is read before the pane changes, as showing it may resize the window. From 420 the
  // window goes to 620, and hiding the pane brings it back to 420.
  const int height = this->height() + (show ? kHistoryHeight : -kHistoryHeight);
  m_history->setVisible(show);
  // The layout settles the pane first, so that the window ends exactly 200 pixels taller or shorter.
  layout()->activate();
  resize(width(), height);
}

// Returning true ends the event here, so Ctrl+Enter adds no line break to the text. The type is
// tested before the cast to QKeyEvent, which would be invalid for other events.
bool ChatWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_message && event->type() == QEvent::KeyPress && isCtrlEnter(static_cast<QKeyEvent*>(event))) {
    pressFirst();
    return true;
  }
  if (watched == m_picture && event->type() == QEvent::MouseButtonRelease) {
    m_model->pictureClicked();
    return true;
  }
  // A banner without an address falls through to the default handling.
  if (watched == m_banner && event->type() == QEvent::MouseButtonRelease && !m_bannerAddress.isEmpty()) {
    QDesktopServices::openUrl(QUrl(m_bannerAddress));
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace velko
