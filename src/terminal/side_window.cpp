#include "terminal/side_window.h"

#include <algorithm>
#include <cstring>

#include "terminal/contents_file.h"
#include "terminal/side_text_translator.h"

namespace velko {

SideWindow::SideWindow(int maxLines)
    : m_maxLines(std::max(1, maxLines)),
      m_keep(std::max(m_maxLines - std::min(m_maxLines, 100), 1)),
      m_model(SideWindowOptions(m_maxLines)) {}

namespace {

// White space is ASCII, and the start of a text is the start of a character.
std::string_view withoutLeadingSpace(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size()) {
    const char c = text[start];
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\v' && c != '\f') break;
    ++start;
  }
  return text.substr(start);
}

}  // namespace

std::string SideWorkText(std::string_view text) {
  std::string work(withoutLeadingSpace(text));
  if (work.find('\n') == std::string::npos) work += '\n';
  return work;
}

void SideWindow::addText(std::string_view text, SideTextTranslator& translator) {
  const std::string_view work = withoutLeadingSpace(text);
  translator.translate(work, m_work);
  // A line feed is below every second byte of a character.
  if (work.find('\n') == std::string_view::npos) m_work += '\n';
  LineBuffer& ring = m_model.buffer();
  if (!holdsPending()) {
    m_cursor = ring.cursor();
    m_count = ring.endedLineCount() + 1;
  }
  const int ends = ring.CountLineEnds(m_cursor, m_work);
  m_pendingBytes += m_work;
  m_pending.push_back(PendingText{m_pendingBytes.size(), ends, !m_cursor.rowOpen});
  // The ring holds at most its size in lines, the one being received included.
  m_count = std::min(m_count + ends, ring.lineCount());
  if (m_count > m_maxLines) {
    m_count = m_keep;
    dropDeadTexts();
  }
  // Texts that never end their line are never let go of: they go in now and then.
  if (m_pending.size() - m_first > 2 * static_cast<std::size_t>(m_maxLines) + 16) settle();
}

void SideWindow::applyLimit() {
  const int count = m_model.buffer().endedLineCount() + 1;
  if (count <= m_maxLines) return;
  m_model.buffer().DropOldestLines(count - m_keep);
}

std::string_view SideWindow::pendingText(std::size_t index) const {
  const std::size_t start = index == m_first ? m_firstByte : m_pending[index - 1].end;
  return std::string_view(m_pendingBytes).substr(start, m_pending[index].end - start);
}

void SideWindow::apply(std::size_t index) {
  m_work.assign(pendingText(index));
  m_model.AppendOutput(m_work, false, true);
  applyLimit();
}

void SideWindow::dropDeadTexts() {
  // After the trim the ring keeps m_keep - 1 ended lines and the one being
  // received. The texts before `s` are gone when the texts from `s` on end at
  // least that many lines and `s` starts a line of its own.
  const int kept = m_keep - 1;
  std::size_t s = m_pending.size();
  int lines = 0;
  while (s > m_first && !(lines >= kept && m_pending[s - 1].endsLine)) {
    lines += m_pending[s - 1].lineEnds;
    --s;
  }
  if (s > m_first) skipTo(s);
}

void SideWindow::skipTo(std::size_t index) {
  LineBuffer& ring = m_model.buffer();
  // The attributes the ring carries from line to line, as the skipped lines
  // would leave them. Every colour the translator writes starts with a reset,
  // so the last text that holds one decides them; before it, the line being
  // received when the skip starts.
  if (ring.cursor().rowOpen) {
    const std::string open(ring.line(ring.head()));
    ring.InterpretLine(0, 0, open, 0, nullptr);
  }
  for (std::size_t i = index; i > m_first; --i) {
    const std::string_view text = pendingText(i - 1);
    if (std::memchr(text.data(), 0x1B, text.size()) != nullptr) {
      ring.InterpretLine(0, 0, text, 0, nullptr);
      break;
    }
  }
  for (std::size_t i = m_first; i < index; ++i) {
    ring.SkipLines(m_pending[i].lineEnds);
    applyLimit();
  }
  m_firstByte = m_pending[index - 1].end;
  m_first = index;
  forgetApplied();
}

void SideWindow::forgetApplied() {
  if (m_first == m_pending.size()) {
    m_pending.clear();
    m_pendingBytes.clear();
    m_first = 0;
    m_firstByte = 0;
    return;
  }
  // The bytes of the texts let go of go when they are most of the store.
  if (m_firstByte < 65536 || m_firstByte < m_pendingBytes.size() / 2) return;
  m_pendingBytes.erase(0, m_firstByte);
  m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(m_first));
  for (PendingText& p : m_pending) p.end -= m_firstByte;
  m_first = 0;
  m_firstByte = 0;
}

void SideWindow::settle() {
  if (!holdsPending()) return;
  for (std::size_t i = m_first; i < m_pending.size(); ++i) apply(i);
  m_first = m_pending.size();
  forgetApplied();
}

int SideWindow::lineCount() {
  settle();
  return m_model.buffer().endedLineCount() + 1;
}

std::string SideWindow::plainText() {
  settle();
  return BuildContentsText(m_model.buffer(), ContentsFormat::PlainText);
}

bool SideWindow::holdsText() { return !plainText().empty(); }

void SideWindow::clear() {
  settle();
  m_model.clear();
}

TerminalModel& SideWindow::model() {
  settle();
  return m_model;
}

}  // namespace velko
