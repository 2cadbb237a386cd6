// The protocol dispatcher, every code: the input is a run of frames (each
// ended by byte 26, as the session cuts them) dispatched in turn against
// recording roles, with the pure readers of what the signals carry (profile
// pages, notice layout, chat text, profile values) run on it as the windows
// would. The menu builder and cache and the list readers are the real ones
// or recording ones, as the dispatcher tests have them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "protocol/chat_text.h"
#include "protocol/menu_cache.h"
#include "protocol/notice_layout.h"
#include "protocol/profile_pages.h"
#include "protocol/profile_value.h"
#include "protocol/protocol_fakes.h"
#include "protocol/server_dispatcher.h"
#include "protocol/server_menu_builder.h"
#include "sites/site_record.h"
#include "support/recording_ui.h"

using namespace velko;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput in(data, size);
  SiteRecord site;
  site.frameStartByte = 25;
  site.displayOption = in.byte() & 1;
  test::ProtocolFrame frame;
  frame.sendingCommandString = in.byte() & 1;
  test::RecordingPresenter presenter;
  test::RecordingUserInterface ui;
  ServerMenuBuilder builder{presenter, ui};
  MenuCache cache;
  ServerDispatcher dispatcher{site, frame, frame, frame, frame, builder, cache};
  test::RecordingListReader lists[3];
  dispatcher.setListReader('0', &lists[0]);
  dispatcher.setListReader('1', &lists[1]);
  dispatcher.setListReader('2', &lists[2]);

  Connection c1 = dispatcher.onProfileText().connect([](const ProfileText& p) {
    ProfilePages pages;
    pages.parse(p.text);
    pages.personal.build();
    GetProfileValue(p.text, "name");
  });
  Connection c2 = dispatcher.onAlert().connect([](const Alert& a) { MeasureNotice(a.text); });
  Connection c3 = dispatcher.onChatMessage().connect([](const ChatMessage& m) {
    FoldLineBreaks(ChatMarksToLineBreaks(SanitizeChatText(m.record)));
  });

  while (!in.empty()) {
    const std::string_view body = in.piece('\x1A');
    // With and without the start byte in front, as a site without one has it.
    dispatcher.DispatchServerMessage(body.empty() || body.front() != '!' ? "\x19" + std::string(body)
                                                                         : std::string(body.substr(1)));
  }
  return 0;
}
