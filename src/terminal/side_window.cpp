#include "terminal/side_window.h"

#include <algorithm>

#include "terminal/contents_file.h"
#include "terminal/side_text_translator.h"

namespace velko {

SideWindow::SideWindow(int maxLines) : m_maxLines(std::max(1, maxLines)), m_model(SideWindowOptions(m_maxLines)) {}

std::string SideWorkText(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size()) {
    const char c = text[start];
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\v' && c != '\f') break;
    ++start;
  }
  // White space is ASCII, and the start of a text is the start of a character.
  std::string work(text.substr(start));
  if (work.find('\n') == std::string::npos) work += '\n';
  return work;
}

void SideWindow::addText(std::string_view text, SideTextTranslator& translator) {
  m_model.AppendOutput(translator.translate(SideWorkText(text)), false, true);
  const int count = lineCount();
  if (count <= m_maxLines) return;
  const int keep = m_maxLines - std::min(m_maxLines, 100);
  m_model.buffer().DropOldestLines(count - std::max(keep, 1));
}

std::string SideWindow::plainText() const { return BuildContentsText(m_model.buffer(), ContentsFormat::PlainText); }

bool SideWindow::holdsText() const { return !plainText().empty(); }

}  // namespace velko
