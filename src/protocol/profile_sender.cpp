#include "protocol/profile_sender.h"

#include "common/gbk.h"
#include "common/text_codec.h"
#include "platform/roles/command_sink.h"
#include "platform/scheduler.h"
#include "protocol/chat_text.h"
#include "protocol/profile_sanitize.h"
#include "protocol/profile_store.h"

namespace velko {
namespace {

// The command on one line (a line break of one byte would end it early),
// with the apostrophe and the backslash the server's command line takes badly.
std::string oneLine(const std::string& text) {
  std::string out = gbktext::replaceAll(FoldLineBreaks(text), "'", gbk(u8"‘"));
  return gbktext::replaceAll(out, "\\", gbk(u8"、"));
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
