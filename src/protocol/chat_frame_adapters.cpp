/*
 * Connects the chat code's ports to the icon downloads, the tray notice and the message queue. The
 * methods only forward, so decisions such as when to flash or blink stay with the caller.
 */
#include "protocol/chat_frame_adapters.h"

#include "protocol/incoming_message_queue.h"
#include "shell/icon_downloads.h"
#include "shell/tray_notice.h"

namespace velko {

ChatIconDownloads::ChatIconDownloads(std::filesystem::path programFolder, IconDownloads& downloads)
    : m_programFolder(std::move(programFolder)), m_downloads(downloads) {}

std::filesystem::path ChatIconDownloads::iconFile(int n) const { return IconDownloads::iconFile(m_programFolder, n); }

// Reporting a missing icon is what requests its download.
void ChatIconDownloads::missingIcon(int n) { m_downloads.DownloadIcon(n); }

ChatTrayNotice::ChatTrayNotice(TrayNotice& tray) : m_tray(tray) {}

void ChatTrayNotice::startFlashing() { m_tray.StartFlashing(); }

void ChatTrayNotice::resetNotice() { m_tray.ResetTrayNotice(); }

QueueWaitingMessages::QueueWaitingMessages(IncomingMessageQueue& queue, MessageIndicatorControl& indicator)
    : m_queue(queue), m_indicator(indicator) {}

bool QueueWaitingMessages::empty() const { return m_queue.empty(); }

// Does not touch the indicator here; the caller checks empty() afterwards and starts or stops the
// blinking itself.
void QueueWaitingMessages::showNext() { m_queue.ShowNextIncomingMessage(); }

void QueueWaitingMessages::startIndicator() { m_indicator.startBlinking(); }

void QueueWaitingMessages::stopIndicator() { m_indicator.stopBlinking(); }

}  // namespace velko
