/*
 * Puts the core's questions on screen as Qt dialogs and turns the outcome back into core values.
 * Window texts arrive as GBK and go through toQString, while paths keep the file system's own
 * encoding and use the two path helpers instead; mixing the two garbles non-ASCII names. Message
 * boxes, file dialogs and the input box block the caller until answered, whereas a notice returns
 * at once and cleans up after itself.
 */
#include "platform/qt/qt_user_interface.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QTimer>

#include "platform/qt/qt_text.h"

namespace velko {

namespace {
// Paths are opaque file-system bytes in the core, never GBK text.
std::string pathToCore(const QString& p) { return QFile::encodeName(p).toStdString(); }
// Inverse of pathToCore: a path returned by one dialog can be passed back as the start path of the
// next.
QString pathFromCore(const std::string& p) { return QFile::decodeName(QByteArray::fromStdString(p)); }
}  // namespace

MessageResult QtUserInterface::messageBox(const std::string& text, const std::string& caption,
                                          MessageButtons buttons, MessageIcon icon) {
  QMessageBox box(m_parent);
  box.setWindowTitle(toQString(caption));
  box.setText(toQString(text));
  switch (icon) {
    case MessageIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MessageIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case MessageIcon::Error: box.setIcon(QMessageBox::Critical); break;
    case MessageIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MessageIcon::None: break;
  }
  switch (buttons) {
    case MessageButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case MessageButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MessageButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case MessageButtons::YesNoCancel:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      break;
  }
  switch (box.exec()) {
    case QMessageBox::Yes: return MessageResult::Yes;
    case QMessageBox::No: return MessageResult::No;
    case QMessageBox::Cancel: return MessageResult::Cancel;
    // Ok has no case of its own and lands here. A YesNo box that ends with neither button counts
    // as No, so dismissing a question is not taken as consent.
    default: return buttons == MessageButtons::YesNo ? MessageResult::No : MessageResult::Ok;
  }
}

void QtUserInterface::notice(const std::string& text, const std::string& caption) {
  auto* box = new QMessageBox(QMessageBox::Information, toQString(caption), toQString(text), QMessageBox::Ok, m_parent);
  // The box outlives this call, so it is on the heap and closing it, by the player or by the
  // timer, frees it.
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setModal(false);
  // With the box as context object, the timer is dropped if the player closes the box within the
  // 60 seconds, and no call reaches a deleted widget.
  QTimer::singleShot(60000, box, &QWidget::close);
  box->show();
}

std::optional<std::string> QtUserInterface::openFileDialog(const std::string& caption, const std::string& filter,
                                                           const std::string& startPath) {
  QString f = QFileDialog::getOpenFileName(m_parent, toQString(caption), pathFromCore(startPath), toQString(filter));
  // Qt reports a cancelled dialog as an empty name.
  if (f.isEmpty()) return std::nullopt;
  return pathToCore(f);
}

std::optional<std::string> QtUserInterface::saveFileDialog(const std::string& caption, const std::string& filter,
                                                           const std::string& startPath,
                                                           const std::string& defaultSuffix) {
  QFileDialog dialog(m_parent, toQString(caption), pathFromCore(startPath), toQString(filter));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // The dialog adds the suffix itself, so the name it asks about before
  // replacing a file is the name that will be written.
  dialog.setDefaultSuffix(QString::fromStdString(defaultSuffix));
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty() || files.first().isEmpty()) return std::nullopt;
  return pathToCore(files.first());
}

std::optional<std::string> QtUserInterface::inputBox(const std::string& prompt, const std::string& caption,
                                                     const std::string& initial) {
  bool ok = false;
  QString s = QInputDialog::getText(m_parent, toQString(caption), toQString(prompt), QLineEdit::Normal,
                                    toQString(initial), &ok);
  // The flag tells a cancel from an empty line: OK on an empty box returns an empty string, not
  // nullopt.
  if (!ok) return std::nullopt;
  return fromQString(s);
}

void QtUserInterface::setStatusText(int pane, const std::string& text) {
  // Until a sink is set, status texts are dropped.
  if (m_statusSink) m_statusSink(pane, text);
}

void QtUserInterface::beep() { QApplication::beep(); }

}  // namespace velko
