// The world's telnet option table on its own: what it offers, how it answers
// a client that agrees, refuses or asks by itself, and that no answer is ever
// answered back.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "telnet_options.h"

using namespace std::string_literals;

namespace velko::demo {
namespace {

using namespace telnet;
using Compression = TelnetReply::Compression;

std::string cmd(unsigned char verb, unsigned char option) { return command(verb, option); }
std::string sb(unsigned char option, const std::string& data) { return subnegotiation(option, data); }

// One thing the client sends and what the world answers to it.
struct Step {
  // Printed with a failed expectation, to tell which step of a long script went wrong.
  const char* note;
  bool sub;  // a subnegotiation (option, data) rather than a negotiation (verb, option)
  unsigned char verb;
  unsigned char option;
  std::string data;
  std::string answer;
  // Keep is expected unless a step says otherwise, so a step that starts or stops compression
  // unasked fails.
  Compression compression = Compression::Keep;
};

Step neg(const char* note, unsigned char verb, unsigned char option, std::string answer = {},
         Compression c = Compression::Keep) {
  return {note, false, verb, option, {}, std::move(answer), c};
}
Step sub(const char* note, unsigned char option, std::string data, std::string answer = {}) {
  return {note, true, 0, option, std::move(data), std::move(answer), Compression::Keep};
}

// All steps run against the same table, so each depends on the state the earlier ones left. A
// mismatch does not stop the script, and one wrong state can make later steps fail as well; read
// the first failure first.
void play(TelnetOptions& t, const std::vector<Step>& steps) {
  for (const Step& s : steps) {
    TelnetReply r = s.sub ? t.subnegotiate(s.option, s.data) : t.negotiate(s.verb, s.option);
    EXPECT_EQ(r.bytes, s.answer) << s.note;
    EXPECT_EQ(r.compression, s.compression) << s.note;
  }
}

const std::string kSend = "\x01";
// Compared as one string, so the order counts as well as the content. WILL stands before what the
// world would do itself, DO before what it wants the client to do.
const std::string kOffers = cmd(kWill, kOptEor) + cmd(kWill, kOptCompress2) + cmd(kWill, kOptMssp) +
                            cmd(kWill, kOptGmcp) + cmd(kDo, kOptTtype) + cmd(kDo, kOptNaws) + cmd(kDo, kOptCharset);

TEST(TelnetOptions, OffersEachOptionOnceAtConnect) {
  TelnetOptions t;
  EXPECT_EQ(t.offers(), kOffers);
  EXPECT_EQ(t.offers(), "") << "an option already asked for is not asked again";
  // The first argument picks the side: true for options the world does, false for those the client
  // does. WantYes means asked and not yet answered, the state that keeps the second offers()
  // empty.
  EXPECT_EQ(t.state(true, kOptEor), TelnetOptions::Q::WantYes);
  EXPECT_EQ(t.state(false, kOptNaws), TelnetOptions::Q::WantYes);
  EXPECT_EQ(t.promptMark(), "\xFF\xF9") << "no EOR agreed yet: prompts end with GA";
}

// The script relies on its order: every new terminal name brings another request, the repeated
// MTTS 9 ends the questions, and XTERM after it is neither answered nor recorded. The agreements
// repeated at the end must stay silent, or two peers could answer each other without end.
TEST(TelnetOptions, AClientThatAgreesToEverythingGetsEachFollowUpOnce) {
  // The variables come back in the MSSP answer with byte 1 before each name and byte 2 before each
  // value. In the expected text the literal is split before the last "2", because a hex escape
  // would otherwise swallow that digit.
  TelnetOptions t([] { return TelnetOptions::Variables{{"NAME", "Ulmaren"}, {"PLAYERS", "2"}}; });
  t.offers();
  play(t, {
              neg("eor taken: nothing to say back", kDo, kOptEor),
              neg("compression taken: the stream starts", kDo, kOptCompress2, sb(kOptCompress2, ""),
                  Compression::Start),
              neg("mssp taken: the variables", kDo, kOptMssp, sb(kOptMssp, "\x01NAME\x02Ulmaren\x01PLAYERS\x02" "2")),
              neg("gmcp taken: the client speaks first", kDo, kOptGmcp),
              sub("gmcp hello: logged only", kOptGmcp, R"(Core.Hello {"client":"Velko"})"),
              sub("gmcp ping: answered", kOptGmcp, "Core.Ping", sb(kOptGmcp, "Core.Ping")),
              neg("ttype taken: the first request", kWill, kOptTtype, sb(kOptTtype, kSend)),
              neg("naws taken", kWill, kOptNaws),
              neg("charset taken: the request", kWill, kOptCharset, sb(kOptCharset, "\x01;GBK;UTF-8")),
              sub("first name", kOptTtype, "\0VELKO"s, sb(kOptTtype, kSend)),
              sub("second name", kOptTtype, "\0ANSI"s, sb(kOptTtype, kSend)),
              sub("third name", kOptTtype, "\0MTTS 9"s, sb(kOptTtype, kSend)),
              sub("the last name again: done", kOptTtype, "\0MTTS 9"s),
              sub("a name after the end", kOptTtype, "\0XTERM"s),
              sub("window size", kOptNaws, "\x00\x50\x00\x18"s),
              sub("a window size of the wrong length", kOptNaws, "\x00\x50\x00"s),
              sub("charset accepted", kOptCharset, "\x02GBK"),
              neg("eor agreed again: no loop", kDo, kOptEor),
              neg("ttype agreed again: no loop", kWill, kOptTtype),
              neg("compression agreed again: no second start", kDo, kOptCompress2),
          });
  EXPECT_EQ(t.terminalTypes(), (std::vector<std::string>{"VELKO", "ANSI", "MTTS 9"}));
  // From the bytes 00 50 00 18: 0x0050 is 80 and 0x0018 is 24. The three-byte size sent after it
  // must leave both values alone.
  EXPECT_EQ(t.width(), 80);
  EXPECT_EQ(t.height(), 24);
  EXPECT_EQ(t.charset(), "GBK");
  EXPECT_TRUE(t.compressing());
  EXPECT_TRUE(t.eor());
  // 255 239 is IAC EOR, which replaces IAC GA (255 249) once the client has agreed to EOR.
  EXPECT_EQ(t.promptMark(), "\xFF\xEF");
  EXPECT_EQ(t.gmcp("Char.Vitals", R"({"hp":1})"), sb(kOptGmcp, R"(Char.Vitals {"hp":1})"));
}

// A refusal of an offer closes the exchange, so every expected answer here is empty. The stray
// subnegotiations check that data for an option that is off is dropped: the ping gets no reply,
// and the name and the size are not stored.
TEST(TelnetOptions, AClientThatRefusesEverythingIsNotAnsweredBack) {
  TelnetOptions t;
  t.offers();
  play(t, {
              neg("eor", kDont, kOptEor),
              neg("compression", kDont, kOptCompress2),
              neg("mssp", kDont, kOptMssp),
              neg("gmcp", kDont, kOptGmcp),
              sub("a stray gmcp ping", kOptGmcp, "Core.Ping"),
              neg("ttype", kWont, kOptTtype),
              neg("naws", kWont, kOptNaws),
              neg("charset", kWont, kOptCharset),
              neg("refused again", kWont, kOptTtype),
              sub("a stray terminal type", kOptTtype, "\0VELKO"s),
              sub("a stray window size", kOptNaws, "\x00\x50\x00\x18"s),
          });
  for (unsigned char o : {kOptEor, kOptCompress2, kOptMssp, kOptGmcp}) EXPECT_EQ(t.state(true, o), TelnetOptions::Q::No);
  EXPECT_EQ(t.gmcp("Char.Vitals", "{}"), "") << "nothing goes to a client without GMCP";
  for (unsigned char o : {kOptTtype, kOptNaws, kOptCharset}) EXPECT_EQ(t.state(false, o), TelnetOptions::Q::No);
  EXPECT_TRUE(t.terminalTypes().empty());
  EXPECT_EQ(t.width(), 0);
  EXPECT_FALSE(t.compressing());
  EXPECT_EQ(t.promptMark(), "\xFF\xF9");
}

// The same verb gets different answers depending on the state. DO EOR after the world's offer is
// itself the reply and gets silence; after the option has been turned off it is a new request and
// gets WILL. NAWS shows the same on the client's side, with WILL answered by DO.
TEST(TelnetOptions, RequestsOfTheClientAreAnsweredOnceEach) {
  TelnetOptions t;
  t.offers();
  play(t, {
              neg("an option the world does not do", kDo, 200, cmd(kWont, 200)),
              neg("an option the world does not want", kWill, 202, cmd(kDont, 202)),
              neg("the client's own echo", kWill, kOptEcho, cmd(kDont, kOptEcho)),
              neg("a refusal of what is off", kDont, 200),
              neg("eor taken", kDo, kOptEor),
              neg("eor taken back: confirmed", kDont, kOptEor, cmd(kWont, kOptEor)),
              neg("eor taken back again: nothing", kDont, kOptEor),
              neg("eor asked for by the client: granted", kDo, kOptEor, cmd(kWill, kOptEor)),
              neg("compression taken", kDo, kOptCompress2, sb(kOptCompress2, ""), Compression::Start),
              neg("compression taken back: the stream ends first", kDont, kOptCompress2, cmd(kWont, kOptCompress2),
                  Compression::Stop),
              neg("naws offered again after a refusal", kWont, kOptNaws),
              neg("naws offered by the client: taken", kWill, kOptNaws, cmd(kDo, kOptNaws)),
              neg("charset refused", kWont, kOptCharset),
              sub("a charset answer nobody asked for", kOptCharset, "\x02UTF-8"),
          });
  // Still on because the last EOR exchange granted it again after the client had taken it back.
  EXPECT_TRUE(t.eor());
  EXPECT_FALSE(t.compressing());
  EXPECT_EQ(t.charset(), "");
}

TEST(TelnetOptions, TerminalTypesAndCharsetsEndEvenWithAStrangeClient) {
  TelnetOptions t;
  t.offers();
  // This already sends the first terminal type request; its reply is dropped here and not counted
  // below.
  t.negotiate(kWill, kOptTtype);
  t.negotiate(kWill, kOptCharset);
  int requests = 0;
  for (int i = 0; i < 20; ++i)
    if (!t.subnegotiate(kOptTtype, "\0NAME"s + std::to_string(i)).bytes.empty()) ++requests;
  // The names NAME0 to NAME19 all differ, so only the limit ends the questions. The first seven
  // names each bring another request, the eighth is stored without one and the other twelve are
  // ignored: 7 requests, 8 names.
  EXPECT_EQ(requests, 7) << "a client that never repeats a name is asked a bounded number of times";
  EXPECT_EQ(t.terminalTypes().size(), 8u);
  // In a charset subnegotiation the first byte is the kind: 1 a request, 2 accepted, 3 rejected.
  // The rejection needs no answer, whereas the client's own request below gets a 3.
  EXPECT_EQ(t.subnegotiate(kOptCharset, "\x03").bytes, "");
  EXPECT_EQ(t.charset(), "") << "a refused request agrees on nothing";
  EXPECT_EQ(t.subnegotiate(kOptCharset, "\x01;UTF-8").bytes, sb(kOptCharset, "\x03"))
      << "the client's own request is refused: the world speaks GBK";
}

}  // namespace
}  // namespace velko::demo
