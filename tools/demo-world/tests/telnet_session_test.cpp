// The telnet options of whole sessions over the socket: what a client that
// agrees to everything and one that refuses everything get, the compressed
// session that reads as the plain one, the prompt marks and the long line.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "harness.h"
#include "login_flow.h"
#include "telnet_client.h"
#include "telnet_options.h"

namespace velko::demo {
namespace {

using namespace telnet;
using test::ClientPolicy;
using test::G;
using test::Harness;
using test::TelnetClient;

const std::string kEorMark = "\xFF\xEF";
const std::string kGaMark = "\xFF\xF9";

std::size_t count(const std::vector<std::string>& all, const std::string& one) {
  return static_cast<std::size_t>(std::count(all.begin(), all.end(), one));
}

// What the terminal command prints, one row.
std::string row(const std::string& key, const std::string& value) {
  std::string out = "  " + key;
  // Pads the key to the column where the values start: "  ttype" is 7 characters and gets 5
  // spaces. A key of more than 10 characters would be cut.
  out.resize(12, ' ');
  return out + value + "\r\n";
}

TEST(TelnetSession, AClientThatAgreesGetsEveryOptionAndEachExchangeOnce) {
  Harness h;
  // The empty braces take the defaults of ClientPolicy: every option is agreed to, compression
  // included.
  TelnetClient c(h, {});
  ASSERT_TRUE(test::createCharacter(c, "zhang"));
  c.sendLine("terminal");
  // createCharacter has emptied the text, so neither this wait nor the next can be met by the
  // login dialogue.
  ASSERT_TRUE(c.waitFor("eor"));
  ASSERT_TRUE(c.waitFor("> "));
  const std::string shown = c.take();
  for (const std::string& r : {row("ttype", "VELKO, ANSI, MTTS 9"), row("naws", "100x30"), row("charset", "GBK"),
                               row("mccp", "on"), row("eor", "on")})
    EXPECT_NE(shown.find(r), std::string::npos) << r;
  EXPECT_TRUE(c.inflating());
  EXPECT_TRUE(h.logHas("terminal types: VELKO, ANSI, MTTS 9"));
  EXPECT_TRUE(h.logHas("window size 100x30"));

  // Holds the commands from inside the compressed stream too, since the client scans the inflated
  // bytes in the same way as plain ones.
  const auto& sent = c.commands();
  const std::string send = subnegotiation(kOptTtype, "\x01");
  // One request follows the client's WILL, and one each follows VELKO, ANSI and the first MTTS 9;
  // the second MTTS 9 brings none.
  EXPECT_EQ(count(sent, send), 4u) << "asked until the last name came twice";
  for (const std::string& once :
       {command(kWill, kOptEor), command(kWill, kOptCompress2), command(kWill, kOptMssp), command(kWill, kOptGmcp),
        command(kDo, kOptTtype),
        command(kDo, kOptNaws), command(kDo, kOptCharset), subnegotiation(kOptCompress2, ""),
        subnegotiation(kOptCharset, "\x01;GBK;UTF-8")})
    EXPECT_EQ(count(sent, once), 1u) << "no option is talked about twice";
  // Found by its first three bytes, IAC SB MSSP, because the variables after them are the world's
  // own and not spelled out in full here.
  const auto mssp = std::find_if(sent.begin(), sent.end(),
                                 [](const std::string& s) { return s.substr(0, 3) == "\xFF\xFA\x46"; });
  ASSERT_NE(mssp, sent.end());
  EXPECT_NE(mssp->find("\x01NAME\x02" + G(u8"乌尔马伦")), std::string::npos);
  for (unsigned char verb : {kWont, kDont})
    for (unsigned char o : {kOptEor, kOptCompress2, kOptMssp, kOptGmcp, kOptTtype, kOptNaws, kOptCharset})
      EXPECT_EQ(count(sent, command(verb, o)), 0u) << "nothing agreed is taken back";
}

TEST(TelnetSession, AClientThatRefusesIsAskedOnceAndPlaysUncompressed) {
  Harness h;
  TelnetClient c(h, {false, false});
  ASSERT_TRUE(test::createCharacter(c, "zhang"));
  c.sendLine("terminal");
  ASSERT_TRUE(c.waitFor("eor"));
  ASSERT_TRUE(c.waitFor("> "));
  const std::string shown = c.take();
  for (const std::string& r : {row("ttype", "-"), row("naws", "-"), row("charset", "-"), row("mccp", "off"),
                               row("eor", "off")})
    EXPECT_NE(shown.find(r), std::string::npos) << r;
  EXPECT_FALSE(c.inflating());
  std::vector<std::string> negotiations;
  // The size test leaves out two-byte commands such as the GA after each prompt; option 1 is the
  // echo, which this client accepts in spite of its policy.
  for (const auto& s : c.commands())
    if (s.size() == 3 && s[2] != '\x01') negotiations.push_back(s);  // the echo has its own tests
  EXPECT_EQ(negotiations, (std::vector<std::string>{command(kWill, kOptEor), command(kWill, kOptCompress2),
                                                    command(kWill, kOptMssp), command(kWill, kOptGmcp),
                                                    command(kDo, kOptTtype),
                                                    command(kDo, kOptNaws), command(kDo, kOptCharset)}))
      << "the offers and nothing after the refusals";
  for (const auto& s : c.commands()) EXPECT_NE(static_cast<unsigned char>(s[1]), kSb) << "no follow-up";
}

// Reads stream() rather than the taken text, because the marks are telnet commands and take()
// returns text without them.
TEST(TelnetSession, PromptsEndWithEorOnceAgreedAndWithGaOtherwise) {
  struct Case {
    const char* note;
    ClientPolicy policy;
    std::string mark;
  };
  for (const Case& k : {Case{"agrees", {true, false}, kEorMark}, Case{"refuses", {false, false}, kGaMark}}) {
    Harness h;
    TelnetClient c(h, k.policy);
    ASSERT_TRUE(test::createCharacter(c, "zhang")) << k.note;
    c.sendLine("look");
    ASSERT_TRUE(c.waitFor("> ")) << k.note;
    // Without this the next wait would find the prompt of "look" still in the text and return
    // before the empty line was answered.
    c.take();
    c.sendLine("");
    ASSERT_TRUE(c.waitFor("> ")) << k.note;
    c.take();
    const std::string& all = c.stream();
    // Expected with GA in both cases: the world sends this prompt along with its offers, before it
    // can know whether the client takes EOR.
    EXPECT_NE(all.find(LoginFlow::namePrompt() + kGaMark), std::string::npos)
        << k.note << ": the first prompt comes before any answer";
    EXPECT_NE(all.find(G(u8"请再输入一次密码确认：") + k.mark), std::string::npos) << k.note;
    EXPECT_NE(all.find(G(u8"请输入您的中文名字：") + k.mark), std::string::npos) << k.note;
    // Entering the world, after "look" and after an empty line: three command prompts.
    std::size_t prompts = 0;
    for (std::size_t at = all.find("> " + k.mark); at != std::string::npos; at = all.find("> " + k.mark, at + 1))
      ++prompts;
    EXPECT_EQ(prompts, 3u) << k.note;
    // The mark this client should not get. Only "> " prompts are searched for it, since the name
    // prompt ends with GA even for a client that agrees.
    const std::string& other = k.mark == kEorMark ? kGaMark : kEorMark;
    EXPECT_EQ(all.find("> " + other), std::string::npos) << k.note;
  }
}

// The text of a few commands, telnet commands removed.
std::string play(TelnetClient& c) {
  // Each answer is taken before the next line goes out, so every wait needs a fresh prompt. A
  // prompt that fails to come gives an empty result.
  std::string out;
  for (const char* line : {"look", "longline", "hp", "i"}) {
    c.sendLine(line);
    if (!c.waitFor("> ")) return {};
    out += c.take();
  }
  return out;
}

TEST(TelnetSession, ACompressedSessionReadsAsThePlainOne) {
  // Each client has a world of its own, so both can create the same character and nothing one does
  // shows up in the other's text.
  Harness plainWorld;
  Harness packedWorld;
  TelnetClient plain(plainWorld, {true, false});
  TelnetClient packed(packedWorld, {true, true});
  ASSERT_TRUE(test::createCharacter(plain, "zhang"));
  ASSERT_TRUE(test::createCharacter(packed, "zhang"));
  // Counted from here so that only the four commands are compared, not the login and the
  // negotiation.
  const std::size_t plainBefore = plain.wireBytes();
  const std::size_t packedBefore = packed.wireBytes();
  const std::string expected = play(plain);
  // Two failed runs would both be empty and compare equal, so that is ruled out first.
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(play(packed), expected);
  EXPECT_TRUE(packed.inflating());
  EXPECT_LT(packed.wireBytes() - packedBefore, (plain.wireBytes() - plainBefore) / 2)
      << "the long line of repeated characters packs well";
}

TEST(TelnetSession, TheLongLineIsOneLineOfFiveThousandGbkBytes) {
  Harness h;
  TelnetClient c(h, {false, false});
  ASSERT_TRUE(test::createCharacter(c, "zhang"));
  c.sendLine("longline");
  ASSERT_TRUE(c.waitFor("> "));
  const std::string text = c.take();
  // Ten characters of two GBK bytes each make 20 bytes, so the line of 5000 holds the piece 250
  // times.
  const std::string piece = G(u8"一二三四五六七八九十");
  const std::size_t start = text.find(piece);
  ASSERT_NE(start, std::string::npos);
  const std::size_t end = text.find("\r\n", start);
  ASSERT_NE(end, std::string::npos);
  // start == 0 is tested first, because start - 2 would wrap around there.
  EXPECT_TRUE(start == 0 || text.substr(start - 2, 2) == "\r\n") << "the line starts a line";
  const std::string line = text.substr(start, end - start);
  EXPECT_EQ(line.size(), 5000u);
  // Grows by whole pieces, so a line cut inside a piece differs from it: 4990 bytes would be
  // compared with 5000.
  std::string rebuilt;
  while (rebuilt.size() < line.size()) rebuilt += piece;
  EXPECT_EQ(line, rebuilt) << "whole characters only, no line end inside";
}

}  // namespace
}  // namespace velko::demo
