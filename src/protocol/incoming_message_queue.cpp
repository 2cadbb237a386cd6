/*
 * Holds received records first in, first out, and hands the oldest to a new chat window on
 * request.
 */
#include "protocol/incoming_message_queue.h"

#include "protocol/chat_ports.h"

namespace velko {

IncomingMessageQueue::IncomingMessageQueue(ChatWindows& windows) : m_windows(windows) {}

void IncomingMessageQueue::append(std::string record) { m_records.push_back(std::move(record)); }

std::string IncomingMessageQueue::TakeNextIncomingMessage() {
  if (m_records.empty()) return {};
  std::string record = std::move(m_records.front());
  m_records.pop_front();
  return record;
}

void IncomingMessageQueue::ShowNextIncomingMessage() {
  if (m_records.empty()) return;
  // The record leaves the queue before openChat runs, so code called from there already sees the
  // shorter queue.
  m_windows.openChat(ChatMode::Receive, TakeNextIncomingMessage());
}

}  // namespace velko
