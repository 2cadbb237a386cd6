#include "net/line_pipeline.h"

#include <string_view>

#include "common/gbk.h"
#include "common/text_codec.h"
#include "net/session_text.h"
#include "sites/site_record.h"

namespace velko {

namespace {
constexpr std::string_view wontEcho = "\xFF\xFC\x01";
}

LinePipeline::LinePipeline(const SiteRecord& site, const std::string& userName, Show show)
    : m_site(site),
      m_userName(userName),
      m_show(std::move(show)),
      m_you(gbk(u8"你")),
      m_loginSuccess(gbk(u8"登录成功!")) {}

bool LinePipeline::stripEchoMarkers(std::string& line) const {
  const std::string_view marker(echoMarker);
  for (std::size_t at = line.find(marker); at != std::string::npos; at = line.find(marker)) {
    line.erase(0, at + marker.size());
    if (line.size() == 2) return false;
  }
  return true;
}

bool LinePipeline::concernsPlayer(const std::string& line) const {
  if (sessiontext::containsChars(line, m_you)) return true;
  // Before a name is known, no line is about the player by name.
  return !m_userName.empty() && sessiontext::containsChars(line, m_userName);
}

bool LinePipeline::prepareLine(std::string& line) const {
  // Servers send WONT ECHO after the password: that is the moment of login.
  if (line.find(wontEcho) != std::string::npos) {
    sessiontext::replaceAll(line, wontEcho, m_userName + m_loginSuccess);
  }
  return stripEchoMarkers(line) && !line.empty();
}

void LinePipeline::ProcessLine(const std::string& text, bool newline, bool flush, std::string_view offered) {
  m_current = text;
  if (m_consumers.dataArrived) m_consumers.dataArrived(text);
  if (!prepareLine(m_current)) {
    m_current.clear();
    return;
  }
  // The consumers get a copy: one of them may run a nested line of its own.
  LineScratch::Lease copy(m_lines);
  copy.text().assign(m_current);
  const std::string& line = copy.text();
  if (m_consumers.addRelatedText && concernsPlayer(line)) m_consumers.addRelatedText(line);
  if (m_consumers.matchTriggers && m_consumers.triggersEnabled && m_consumers.triggersEnabled()) {
    // What the triggers had of this line went through the same steps.
    std::string had(offered);
    if (!had.empty() && !prepareLine(had)) had.clear();
    m_consumers.matchTriggers(line, 1, had);
  }
  if (m_consumers.answerLoginPrompt) m_consumers.answerLoginPrompt(line);
  if (m_consumers.parseHpLine) m_consumers.parseHpLine(line);
  if (m_site.displayOption != 0) {
    m_show(line, newline, flush);
  } else {
    m_show(line, true, true);
  }
  if (m_consumers.lastLine) m_consumers.lastLine(line);
  m_current.clear();
}

}  // namespace velko
