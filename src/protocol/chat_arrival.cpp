#include "protocol/chat_arrival.h"

#include "protocol/chat_ports.h"
#include "protocol/incoming_message_queue.h"
#include "sites/site_record.h"

namespace velko {

ChatArrival::ChatArrival(const SiteRecord& site, std::filesystem::path programFolder, IncomingMessageQueue& queue,
                         Ports ports)
    : m_site(site), m_programFolder(std::move(programFolder)), m_queue(queue), m_ports(ports) {}

std::filesystem::path ChatArrival::soundFile() const { return m_programFolder / "wav" / "qmsg.wav"; }

void ChatArrival::receive(const std::string& record) {
  if (m_site.autoPop) {
    m_queue.append(record);
    m_queue.ShowNextIncomingMessage();
  } else {
    // Only the first waiting message starts the notice; later ones join it.
    if (m_queue.empty()) {
      m_ports.tray.startFlashing();
      if (!m_ports.frame.isMinimised()) m_ports.indicator.startBlinking();
    }
    m_queue.append(record);
  }
  if (m_site.soundOption) m_ports.sound.playWav(soundFile());
}

void ChatArrival::openWaiting() {
  if (m_queue.empty()) {
    m_ports.hotList.showHotList();
    resetNotice();
  }
  m_queue.ShowNextIncomingMessage();
  if (m_queue.empty()) resetNotice();
  else m_ports.indicator.startBlinking();
}

// The tray's reset stops the indicator too; it is stopped here as well so
// that the indicator never blinks on with an empty queue whatever the tray does.
void ChatArrival::resetNotice() {
  m_ports.tray.resetNotice();
  m_ports.indicator.stopBlinking();
}

}  // namespace velko
