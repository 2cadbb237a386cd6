#include "terminal/side_window.h"

#include <algorithm>

#include "terminal/contents_file.h"
#include "terminal/side_text_translator.h"

namespace velko {

SideWindow::SideWindow(int maxLines) : m_maxLines(std::max(1, maxLines)), m_model(SideWindowOptions(m_maxLines)) {}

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
  m_model.AppendOutput(m_work, false, true);
  const int count = lineCount();
  if (count <= m_maxLines) return;
  const int keep = m_maxLines - std::min(m_maxLines, 100);
  m_model.buffer().DropOldestLines(count - std::max(keep, 1));
}

std::string SideWindow::plainText() const { return BuildContentsText(m_model.buffer(), ContentsFormat::PlainText); }

bool SideWindow::holdsText() const { return !plainText().empty(); }

}  // namespace velko
