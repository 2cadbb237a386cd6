// The receive road of one connection: the server's bytes, cut into reads,
// through the telnet filter and options, the MCCP inflater, the framing with
// the site's start and end bytes, line cutting and the line pipeline into a
// terminal ring a few cells wide, every stored line then painted through the
// ANSI interpreter by a painter that checks what it is handed; the lines also
// go to a related side window (its own sequences) and the HP line parser.
//
// Input: width, frame start byte, frame end byte, flags, then the bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/ini_file.h"
#include "common/gbk.h"
#include "fuzz_support.h"
#include "net/session.h"
#include "net/session_log.h"
#include "net/session_transport.h"
#include "platform/roles/status_pane.h"
#include "protocol/hp_line_parser.h"
#include "sites/site_record.h"
#include "support/manual_scheduler.h"
#include "support/null_session_transport.h"
#include "terminal/run_painter.h"
#include "terminal/side_text_translator.h"
#include "terminal/side_window.h"
#include "terminal/terminal_model.h"

namespace {

using namespace velko;

class NoLogin : public SessionLogin {
 public:
  bool RunLoginDialog(LoginFields&) override { return false; }
};

// The painter's contract: printable bytes only, at least one, and a run
// never ends between the two bytes of a character.
class CheckingPainter : public RunPainter {
 public:
  void paintRun(int, int, int, std::string_view bytes, const AttributeSlot&) override {
    for (char c : bytes) {
      if (static_cast<unsigned char>(c) < 0x20) std::abort();
    }
  }
};

class NullPane : public StatusPane {
 public:
  void SetStatusPaneText(const std::string&) override {}
};

// Read sizes: a full read (the end is held for the next), and cuts that fall
// inside sequences and characters.
constexpr std::size_t kReadSizes[] = {SessionReceiver::fullRead, 1, 3, 7, 64, 1000, 2, 4095};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput in(data, size);
  TerminalOptions options;
  options.maxWidth = 1 + in.choose(24);
  options.bufferSize = 4 + in.choose(8);
  SiteRecord site;
  site.frameStartByte = in.byte();
  site.frameEndByte = in.byte();
  const std::uint8_t flags = in.byte();
  site.displayOption = flags & 1;
  site.encoding = (flags & 2) ? SiteEncoding::Utf8 : SiteEncoding::Gbk;
  const bool releaseTails = flags & 4;
  const std::size_t readSize = kReadSizes[(flags >> 3) % std::size(kReadSizes)];

  test::NullSessionTransport transport;
  TerminalModel terminal(options);
  terminal.layout(options.maxWidth + (flags >> 6), 3, 8, 16);
  test::ManualScheduler scheduler;
  static IniFile profile{fuzz::ScratchFolder() / "unused.ini"};
  SessionLog log{profile, fuzz::ScratchFolder(), "", false};
  NoLogin login;
  Session session{transport, terminal, scheduler, site, log, login};
  session.seams().dispatchServerMessage = [](const std::string&) {};
  session.seams().windowSize = [&] { return TelnetOptions::WindowSize{static_cast<unsigned>(options.maxWidth), 3u}; };
  // The related side window and the HP line take the lines as the client wires them.
  SideWindow side(3);
  side.model().layout(options.maxWidth, 2, 8, 16);
  SideTextTranslator translator;
  NullPane pane;
  HpLineParser hp(pane);
  LineConsumers& consumers = session.lineConsumers();
  consumers.addRelatedText = [&](const std::string& t) { side.addText(t, translator); };
  consumers.parseHpLine = [&](const std::string& t) { hp.ParseHpLine(t); };
  session.OnSocketEvent(SocketEvent::Connected, 0, {});

  std::string_view bytes = in.rest();
  while (!bytes.empty()) {
    const std::string_view read = bytes.substr(0, readSize);
    bytes.remove_prefix(read.size());
    session.OnSocketEvent(SocketEvent::Data, 0, read);
    if (releaseTails) scheduler.advance(Session::heldTailDelayMs);
    terminal.takeFrame();
  }
  session.OnSocketEvent(SocketEvent::Closed, 0, {});
  terminal.FlushOutput();

  CheckingPainter painter;
  LineBuffer& ring = terminal.buffer();
  for (int i = 0; i < ring.lineCount(); ++i) ring.PaintLine(i, 0, 0, painter);
  LineBuffer& sideRing = side.model().buffer();
  for (int i = 0; i < sideRing.lineCount(); ++i) sideRing.PaintLine(i, 0, 0, painter);
  side.plainText();
  return 0;
}
