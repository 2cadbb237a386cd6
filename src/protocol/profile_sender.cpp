#include "protocol/profile_sender.h"

#include "common/gbk.h"
#include "common/text_codec.h"
#include "platform/roles/command_sink.h"
#include "platform/scheduler.h"
#include "protocol/profile_sanitize.h"
#include "protocol/profile_store.h"

namespace velko {
namespace {

std::string oneLine(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = gbktext::charLength(text, i);
    const char c = text[i];
    if (n == 2) {
      out.append(text, i, 2);
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      out += "$$";
      ++i;
    } else if (c == '\r' || c == '\n') {
      out += "$$";  // a line break of one byte would end the command line early
    } else if (c == '\'') {
      out += gbk(u8"‘");
    } else if (c == '\\') {
      out += gbk(u8"、");
    } else {
      out += c;
    }
    i += n;
  }
  return out;
}

}  // namespace

ProfileCommand BuildProfileCommand(const ProfilePages& pages) {
  ProfileCommand command;
  command.profileText = pages.build();
  command.message = oneLine("qqinfo set " + command.profileText);
  return command;
}

ProfileSender::ProfileSender(CommandSink& sink, Scheduler& scheduler, ProfileStore& store)
    : m_sink(sink), m_scheduler(scheduler), m_store(store) {}

ProfileSender::~ProfileSender() { m_scheduler.stopTimer(saveTimer); }

void ProfileSender::send(const ProfilePages& pages) {
  const ProfileCommand command = BuildProfileCommand(pages);
  m_store.SetProfileText(command.profileText);
  m_sink.SendCommand(command.message, false);
  m_sink.SendCommand(oneLine("icon " + SanitizeProfileValue(pages.personal.icon)), false);
  m_pausing = true;
  m_onPausing.notify(true);
  m_scheduler.startTimer(saveTimer, pauseMs, false, [this] {
    m_store.SaveSelfInfo();
    m_pausing = false;
    m_onPausing.notify(false);
  });
}

}  // namespace velko
