/*
 * Checks what TelnetOptions answers and reports when it is fed commands and subnegotiations.
 * Replies are compared byte for byte with frames built by verb() and sb(), and mostly gathered by
 * a Recorder; two tests go through TelnetFilter instead, so that parsing and answering are checked
 * together. Many tests first agree an option and then clear the recorded replies, because the
 * agreement itself is answered and would otherwise show up in the comparison.
 */
#include "net/telnet_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/telnet_filter.h"

namespace velko {
namespace {

using namespace std::string_literals;
using Q = TelnetOptions::Q;
using Side = TelnetOptions::Side;

constexpr char IAC = '\xFF';
constexpr char WILL = '\xFB';
constexpr char WONT = '\xFC';
constexpr char DO = '\xFD';
constexpr char DONT = '\xFE';

std::string verb(char v, unsigned char option) { return {IAC, v, static_cast<char>(option)}; }

// The payload goes in as it is, so a test whose payload holds 0xFF has to write it doubled itself.
// As an example, sb(42, "\x03") gives FF FA 2A 03 FF F0.
std::string sb(unsigned char option, const std::string& payload) {
  return std::string{IAC, '\xFA', static_cast<char>(option)} + payload + std::string{IAC, '\xF0'};
}

// Both callbacks capture this, so a Recorder must stay where it was constructed. Each reply is
// copied into its own string, which keeps the boundaries between replies: one entry in sent is one
// call of the reply callback.
struct Recorder {
  TelnetOptions options;
  std::vector<std::string> sent;
  std::string echo;  // "W"/"w" per report
  Recorder() {
    options.setReply([this](std::string_view bytes) { sent.emplace_back(bytes); });
    options.setEchoReport([this](bool on) { echo += on ? 'W' : 'w'; });
  }
};

// RFC 1143's tables for one side: every state, then the server's yes or no.
// SGA is agreed on both sides and has no handler of its own.
enum class Start { No, Yes, WantNo, WantNoOpposite, WantYes, WantYesOpposite };

// Reaches the state through commands and requests alone, without setting it directly.
// WantNoOpposite, for example, takes the server's yes, then our request for off, then a request
// for on while the off is still unanswered.
void bringTo(Recorder& r, Side side, Start start) {
  const unsigned char o = TelnetOptions::optSuppressGoAhead;
  const char yesVerb = side == Side::Him ? WILL : DO;
  if (start == Start::Yes || start == Start::WantNo || start == Start::WantNoOpposite) {
    r.options.command(static_cast<unsigned char>(yesVerb), o);
  }
  if (start == Start::WantNo || start == Start::WantNoOpposite) r.options.request(side, o, false);
  if (start == Start::WantNoOpposite) r.options.request(side, o, true);
  if (start == Start::WantYes || start == Start::WantYesOpposite) r.options.request(side, o, true);
  if (start == Start::WantYesOpposite) r.options.request(side, o, false);
  // Drops the replies caused by the setup, so the test sees only the answer to the command it
  // sends next.
  r.sent.clear();
}

// One row serves both sides, so the answer is kept neutral: "yes" stands for DO on the server's
// side and WILL on ours, "no" for DONT and WONT.
struct QCase {
  const char* name;
  Start start;
  bool serverSaysYes;
  Q after;
  const char* answer;  // "yes", "no" or ""
};

class RfcQMethod : public ::testing::TestWithParam<QCase> {};

TEST_P(RfcQMethod, EachStateAnswersAsTheTablesSay) {
  const QCase& c = GetParam();
  // A fresh Recorder for each side keeps the first run's negotiation out of the second.
  for (const Side side : {Side::Him, Side::Us}) {
    Recorder r;
    bringTo(r, side, c.start);
    const unsigned char o = TelnetOptions::optSuppressGoAhead;
    const char incoming = side == Side::Him ? (c.serverSaysYes ? WILL : WONT) : (c.serverSaysYes ? DO : DONT);
    r.options.command(static_cast<unsigned char>(incoming), o);
    EXPECT_EQ(r.options.state(side, o), c.after) << (side == Side::Him ? "him" : "us");
    std::vector<std::string> expected;
    // The s suffix makes this a comparison of contents; two plain char pointers would be compared
    // by address.
    if (c.answer == "yes"s) expected.push_back(verb(side == Side::Him ? DO : WILL, o));
    if (c.answer == "no"s) expected.push_back(verb(side == Side::Him ? DONT : WONT, o));
    EXPECT_EQ(r.sent, expected) << (side == Side::Him ? "him" : "us");
  }
}

// The Opposite rows are those where we changed our mind before the server replied. In
// WantYesOppositeYes we asked for on, then wanted off: the late yes is answered with "no" and the
// state waits in WantNo. In WantNoOppositeNo the server confirms off, and the queued wish for on
// goes out as a new request, leaving WantYes.
INSTANTIATE_TEST_SUITE_P(
    States, RfcQMethod,
    ::testing::Values(QCase{"NoYes", Start::No, true, Q::Yes, "yes"},
                      QCase{"YesYes", Start::Yes, true, Q::Yes, ""},
                      QCase{"WantNoYes", Start::WantNo, true, Q::No, ""},
                      QCase{"WantNoOppositeYes", Start::WantNoOpposite, true, Q::Yes, ""},
                      QCase{"WantYesYes", Start::WantYes, true, Q::Yes, ""},
                      QCase{"WantYesOppositeYes", Start::WantYesOpposite, true, Q::WantNo, "no"},
                      QCase{"NoNo", Start::No, false, Q::No, ""},
                      QCase{"YesNo", Start::Yes, false, Q::No, "no"},
                      QCase{"WantNoNo", Start::WantNo, false, Q::No, ""},
                      QCase{"WantNoOppositeNo", Start::WantNoOpposite, false, Q::WantYes, "yes"},
                      QCase{"WantYesNo", Start::WantYes, false, Q::No, ""},
                      QCase{"WantYesOppositeNo", Start::WantYesOpposite, false, Q::No, ""}),
    [](const ::testing::TestParamInfo<QCase>& info) { return std::string(info.param.name); });

// A server that says the same thing over and over gets one answer, for an
// option we have and for one we refuse, and the refusal stays the state.
TEST(TelnetOptions, ARepeatedRequestIsAnsweredOnce) {
  struct Case {
    char verb;
    unsigned char option;
    std::string answer;
  } cases[] = {
      {WILL, TelnetOptions::optEcho, verb(DO, 1)},
      {WILL, TelnetOptions::optSuppressGoAhead, verb(DO, 3)},
      {WILL, TelnetOptions::optMssp, verb(DO, 70)},
      {WILL, 93, verb(DONT, 93)},   // XTERM-256 colours, not ours
      {DO, 39, verb(WONT, 39)},     // NEW-ENVIRON
      {DO, TelnetOptions::optEcho, verb(WONT, 1)},
      {WILL, TelnetOptions::optWindowSize, verb(DONT, 31)},  // the server has no window of ours
  };
  for (const Case& c : cases) {
    Recorder r;
    for (int i = 0; i < 100; ++i) r.options.command(static_cast<unsigned char>(c.verb), c.option);
    // Comparing the whole vector catches a second reply of any kind; answering every command would
    // leave 100 entries.
    EXPECT_EQ(r.sent, std::vector<std::string>{c.answer}) << int(c.option);
  }
}

TEST(TelnetOptions, EchoFollowsTheServerAndAReconnectStartsClean) {
  Recorder r;
  // Four commands give four reports but three answers: the second WONT finds the echo already off,
  // so it is reported and not answered.
  for (const char v : {WILL, WONT, WONT, WILL}) r.options.command(static_cast<unsigned char>(v), 1);
  EXPECT_EQ(r.echo, "WwwW");
  EXPECT_EQ(r.sent, (std::vector<std::string>{verb(DO, 1), verb(DONT, 1), verb(DO, 1)}));
  // The last command left the echo on, so without the reset the next WILL would be a repeat and
  // get no reply.
  r.options.reset();
  r.sent.clear();
  r.options.command(static_cast<unsigned char>(WILL), 1);
  EXPECT_EQ(r.sent, std::vector<std::string>{verb(DO, 1)}) << "the new connection's WILL is answered";
}

TEST(TelnetOptions, TerminalTypeNamesThenMttsRepeated) {
  for (const bool utf8 : {false, true}) {
    Recorder r;
    r.options.setUtf8(utf8);
    r.options.subnegotiation(TelnetOptions::optTerminalType, "\x01");
    EXPECT_TRUE(r.sent.empty()) << "not asked before it is agreed";
    r.options.command(static_cast<unsigned char>(DO), TelnetOptions::optTerminalType);
    for (int i = 0; i < 4; ++i) r.options.subnegotiation(TelnetOptions::optTerminalType, "\x01");
    const std::string mtts = utf8 ? "MTTS 5" : "MTTS 1";
    // The four requests walk the list VELKO, ANSI, MTTS and then stay on the last entry. Only the
    // MTTS number depends on setUtf8. The s suffix keeps the leading zero byte, and "ANSI" is a
    // separate literal because its A would otherwise be read as part of the hex escape.
    EXPECT_EQ(r.sent, (std::vector<std::string>{verb(WILL, 24), sb(24, "\x00VELKO"s), sb(24, "\x00" "ANSI"s),
                                                sb(24, "\x00"s + mtts), sb(24, "\x00"s + mtts)}));
    // Turned off and on again, the list starts over.
    r.sent.clear();
    r.options.command(static_cast<unsigned char>(DONT), TelnetOptions::optTerminalType);
    r.options.command(static_cast<unsigned char>(DO), TelnetOptions::optTerminalType);
    r.options.subnegotiation(TelnetOptions::optTerminalType, "\x01");
    // Only the last reply is compared, since the answers to the commands come before it.
    EXPECT_EQ(r.sent.back(), sb(24, "\x00VELKO"s));
  }
}

TEST(TelnetOptions, WindowSizeWhenAgreedAndAfterEachResizeWithIacDoubled) {
  Recorder r;
  // Both sizes have a low byte of 0xFF: 255 is 00 FF and 511 is 01 FF. With each 0xFF doubled the
  // payload becomes 00 FF FF 01 FF FF.
  TelnetOptions::WindowSize size{255, 511};
  // The provider reads size by reference, so the assignment further down is what the next report
  // sends.
  r.options.setWindowSizeProvider([&size] { return size; });
  r.options.windowResized();
  EXPECT_TRUE(r.sent.empty()) << "not before the server asked for it";
  r.options.command(static_cast<unsigned char>(DO), TelnetOptions::optWindowSize);
  EXPECT_EQ(r.sent, (std::vector<std::string>{verb(WILL, 31), sb(31, "\x00\xFF\xFF\x01\xFF\xFF"s)}));
  r.sent.clear();
  size = {100, 30};
  r.options.windowResized();
  r.options.command(static_cast<unsigned char>(DO), TelnetOptions::optWindowSize);  // no change, no resend
  EXPECT_EQ(r.sent, std::vector<std::string>{sb(31, "\x00\x64\x00\x1E"s)});
}

// The byte after the leading 01 is the separator, here a semicolon, blank or bar. The first name
// that fits the encoding wins and is sent back after 02 in the server's own spelling, so gb2312
// stays in lower case. When no name fits, or the list is empty, the answer is a lone 03. The
// [TTABLE] row has a prefix and one more byte to skip before the list starts.
TEST(TelnetOptions, CharsetAcceptsWhatTheSiteEncodingCanTake) {
  struct Case {
    bool utf8;
    std::string request;
    std::string answer;
  } cases[] = {
      {false, "\x01;UTF-8;GBK", "\x02GBK"},
      {false, "\x01 gb2312", "\x02gb2312"},
      {false, "\x01;CP936", "\x02" "CP936"},
      {false, "\x01|GB18030|UTF-8", "\x02GB18030"},
      {false, "\x01[TTABLE]\x01;UTF-8;GBK", "\x02GBK"},
      {false, "\x01;UTF-8;ISO-8859-1", "\x03"},
      {false, "\x01", "\x03"},
      {true, "\x01;GBK;UTF-8", "\x02UTF-8"},
      {true, "\x01;GBK;BIG5", "\x03"},
  };
  for (const Case& c : cases) {
    Recorder r;
    r.options.setUtf8(c.utf8);
    r.options.command(static_cast<unsigned char>(WILL), TelnetOptions::optCharset);
    // Removes the DO that answered the WILL, leaving the charset answer alone.
    r.sent.clear();
    r.options.subnegotiation(TelnetOptions::optCharset, c.request);
    EXPECT_EQ(r.sent, std::vector<std::string>{sb(42, c.answer)}) << c.request;
  }
}

// Through the filter: the measured opening of a real server gets one answer
// for each of its requests, and a subnegotiation that never ends loses no text.
TEST(TelnetOptions, TheFilterAnswersTheMeasuredOpeningOnce) {
  TelnetFilter filter;
  std::vector<std::string> sent;
  filter.setReply([&sent](std::string_view bytes) { sent.emplace_back(bytes); });
  const std::string opening = "\xFF\xFD\x18\xFF\xFD\x1F\xFF\xFD\x27\xFF\xFB\x56\xFF\xFB\x46\xFF\xFB\x2A\xFF\xFB\x5A"s;
  std::string text;
  // The opening comes twice, with text between, and the second pass must add no reply.
  filter.filter(opening + "hi" + opening, text);
  EXPECT_EQ(text, "hi");
  // Seven requests give eight replies, because DO 31 brings both the WILL and a size frame. No
  // size provider is set here, so the frame carries 80 by 24, sent as 00 50 00 18.
  EXPECT_EQ(sent, (std::vector<std::string>{verb(WILL, 24), verb(WILL, 31), sb(31, "\x00\x50\x00\x18"s),
                                            verb(WONT, 39), verb(DO, 86), verb(DO, 70), verb(DO, 42),
                                            verb(DONT, 90)}));
}

TEST(TelnetOptions, ASubnegotiationWithoutItsEndIsAbandonedAtTheLimit) {
  TelnetFilter filter;
  std::vector<std::string> sent;
  filter.setReply([&sent](std::string_view bytes) { sent.emplace_back(bytes); });
  std::string text;
  // The terminal type has to be agreed first; otherwise a request would go unanswered anyway and
  // the silence below would prove nothing.
  filter.filter("\xFF\xFD\x18"s, text);
  sent.clear();
  // The 01 and the run of x together make exactly maxSubnegotiation bytes; the option byte does
  // not count. The limit is therefore reached on the last x, and "after" is the first text again.
  // With one x fewer, its first letter would be swallowed.
  filter.filter("a\xFF\xFA\x18\x01"s + std::string(TelnetFilter::maxSubnegotiation - 1, 'x') + "after"s, text);
  EXPECT_EQ(text, "a" + std::string("after"));
  EXPECT_TRUE(sent.empty()) << "an abandoned request is not answered";
  filter.filter("\xFF\xFA\x18\x01\xFF\xF0"s, text);
  EXPECT_EQ(sent.size(), 1u) << "the next whole one is";
}

// MSSP: every variable with each of its values, in order; stray bytes before
// the first VAR and a nameless variable are skipped; nothing before DO.
TEST(TelnetOptions, ServerInfoGivesEachVariableAndValue) {
  Recorder r;
  TelnetOptions::ServerVariables got;
  r.options.setServerInfoReport([&got](const TelnetOptions::ServerVariables& v) { got = v; });
  // CODEBASE has two values and becomes two pairs, while EMPTY has no value marker and still gives
  // a pair with an empty value. The literal is split wherever a hex escape is followed by a
  // character that is itself a hex digit, such as the 3 or the C of CODEBASE.
  const std::string payload = "junk\x01NAME\x02Ulmaren\x01PLAYERS\x02" "3\x01\x02nameless\x01"
                              "CODEBASE\x02LPC\x02" "Custom\x01" "EMPTY"s;
  r.options.subnegotiation(TelnetOptions::optMssp, payload);
  EXPECT_TRUE(got.empty()) << "not agreed yet";
  r.options.command(static_cast<unsigned char>(WILL), TelnetOptions::optMssp);
  r.options.subnegotiation(TelnetOptions::optMssp, payload);
  const TelnetOptions::ServerVariables expected = {
      {"NAME", "Ulmaren"}, {"PLAYERS", "3"}, {"CODEBASE", "LPC"}, {"CODEBASE", "Custom"}, {"EMPTY", ""}};
  EXPECT_EQ(got, expected);
}

// GMCP: agreeing sends the hello and the supported packages; each message
// is split at its first blank; nothing can be sent before the agreement.
TEST(TelnetOptions, GmcpGreetsSplitsAndSends) {
  Recorder r;
  std::vector<std::pair<std::string, std::string>> got;
  r.options.setGmcpReport([&got](std::string_view p, std::string_view j) { got.emplace_back(p, j); });
  EXPECT_FALSE(r.options.sendGmcp("Core.Ping", ""));
  EXPECT_TRUE(r.sent.empty());
  r.options.command(static_cast<unsigned char>(WILL), TelnetOptions::optGmcp);
  ASSERT_EQ(r.sent.size(), 3u);
  EXPECT_EQ(r.sent[0], verb(DO, 201));
  EXPECT_EQ(r.sent[1], sb(201, R"(Core.Hello {"client":"Velko","version":"1.0"})"));
  // The 22 bytes are three of frame header, 17 of package name and two for the blank and bracket.
  // Comparing only this start leaves the list of packages free to change.
  EXPECT_EQ(r.sent[2].substr(0, 22), "\xFF\xFA\xC9" "Core.Supports.Set"s + " [");
  r.options.command(static_cast<unsigned char>(WILL), TelnetOptions::optGmcp);
  EXPECT_EQ(r.sent.size(), 3u) << "a repeated WILL greets nobody again";
  r.options.subnegotiation(TelnetOptions::optGmcp, R"(Char.Vitals {"hp":100,"maxhp":120})");
  r.options.subnegotiation(TelnetOptions::optGmcp, "Core.Goodbye");
  // A message that starts with a blank has an empty name and is not reported, so got ends with two
  // entries. Core.Goodbye has no blank at all and is reported with empty data.
  r.options.subnegotiation(TelnetOptions::optGmcp, " {}");
  EXPECT_EQ(got, (std::vector<std::pair<std::string, std::string>>{{"Char.Vitals", R"({"hp":100,"maxhp":120})"},
                                                                   {"Core.Goodbye", ""}}));
  r.sent.clear();
  // One 0xFF goes in and two come out, so callers pass their text undoubled.
  EXPECT_TRUE(r.options.sendGmcp("Char.Skills.Get", "{\"group\":\"\xFF\"}"));
  EXPECT_EQ(r.sent, std::vector<std::string>{sb(201, "Char.Skills.Get {\"group\":\"\xFF\xFF\"}")})
      << "an IAC inside the text is doubled by the frame";
}

}  // namespace
}  // namespace velko
