// The receive road with MCCP2 and prompt marks: what the server compresses
// reads as the same text as when it sends it plain, at every cut of the read.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "net/session_receiver.h"
#include "sites/site_encoding.h"
#include "sites/site_record.h"

namespace velko {
namespace {

using namespace std::string_literals;

const std::string startCompression = "\xFF\xFA\x56\xFF\xF0"s;

std::string deflateAll(const std::string& plain) {
  z_stream z{};
  EXPECT_EQ(deflateInit(&z, Z_BEST_COMPRESSION), Z_OK);
  std::string out(deflateBound(&z, static_cast<uLong>(plain.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
  z.avail_in = static_cast<uInt>(plain.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

class TextSink : public SessionReceiver::Sink {
 public:
  // The lines as they finally stand; the framed messages and echo reports;
  // the last partial line shown, if any.
  void dispatchServerMessage(const std::string& message) override { events += "{" + message + "}"; }
  void locationHint(const std::string&) override {}
  void processLine(const std::string& line, bool, bool) override { text += line + "\n"; }
  void partialLine(const std::string& t, std::size_t) override { shown = t; }
  void partialLineEnded(const std::string& line, const std::string&, bool) override {
    text += line + "\n";
    shown.clear();
  }
  void flushOutput() override {}
  void serverEcho(bool on) override { echoes += on ? "W" : "w"; }
  void telnetReply(std::string_view bytes) override { replies.emplace_back(bytes); }
  void tailHeld() override { ++held; }
  void compressionFailed() override { ++failures; }
  std::string text;
  std::string events;
  std::string echoes;
  std::string shown;
  std::vector<std::string> replies;
  int held = 0;
  int failures = 0;
};

struct Outcome {
  std::string text;
  std::string events;
  int failures;
  bool compressing;
};

Outcome receiveAll(const std::vector<std::string>& reads) {
  SiteRecord site;
  site.frameStartByte = 25;
  site.frameEndByte = 26;
  TextSink sink;
  SessionReceiver receiver(site, sink);
  for (const std::string& r : reads) receiver.receive(r);
  receiver.finish();
  return {sink.text, sink.events + "|" + sink.echoes, sink.failures, receiver.compressing()};
}

// GBK text with colours, a frame, the echo negotiation and an escaped IAC:
// everything the filter sees, inside the compressed stream.
const std::string gameText = "\xBB\xB6\xD3\xAD\x1b[1;32m\xB9\xE2\xC1\xD9\x1b[0m\r\n"
                             "\x19statu hp\x1A" "room\r\n\xC3\xDC\xC2\xEB:\xFF\xFB\x01" "x\r\n\xFF\xFC\x01\r\nend\r\n"s;

TEST(Mccp2, ACompressedStreamReadsAsThePlainOneAtEveryCut) {
  const std::string lead = "\xFF\xFB\x56" "before\r\n"s;
  const Outcome plain = receiveAll({lead + gameText});
  EXPECT_EQ(plain.events, "{\x19statu hp}|Ww");
  const std::string stream = lead + startCompression + deflateAll(gameText + "\xFF\xFA\x56\xFF\xF0"s) + "";
  for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
    const Outcome run = receiveAll({stream.substr(0, cut), stream.substr(cut)});
    EXPECT_EQ(run.text, plain.text) << "cut at " << cut;
    EXPECT_EQ(run.events, plain.events) << "cut at " << cut;
    EXPECT_EQ(run.failures, 0);
  }
  // One byte a read, the worst a socket can do.
  std::vector<std::string> bytes;
  for (const char c : stream) bytes.emplace_back(1, c);
  EXPECT_EQ(receiveAll(bytes).text, plain.text);
}

TEST(Mccp2, TheEndOfTheStreamReturnsToPlainBytesInTheSameRead) {
  const std::string stream = "\xFF\xFB\x56"s + startCompression + deflateAll("zipped\r\n") + "plain\r\n";
  const Outcome run = receiveAll({stream});
  EXPECT_EQ(run.text, "zipped\nplain\n");
  EXPECT_FALSE(run.compressing);
  // Compression may start again later.
  const std::string again = stream + startCompression + deflateAll("twice\r\n");
  EXPECT_EQ(receiveAll({again}).text, "zipped\nplain\ntwice\n");
}

TEST(Mccp2, NotStartedUnlessAgreed) {
  const Outcome run = receiveAll({startCompression + "plain\r\n"});
  EXPECT_EQ(run.text, "plain\n");
  EXPECT_FALSE(run.compressing);
}

TEST(Mccp2, ACorruptStreamKeepsWhatCameBeforeTheFaultAndNoGarbage) {
  std::string zipped = deflateAll("good line\r\n" + std::string(3000, 'a') + "\r\n");
  zipped.resize(zipped.size() / 2);  // a cut stream goes on with bytes of another
  const std::string stream = "\xFF\xFB\x56"s + startCompression + zipped + "\x01\x02\x03\x04garbage\xFF\xFF\xFF";
  const Outcome run = receiveAll({stream, "more garbage"});
  EXPECT_EQ(run.failures, 1);
  EXPECT_EQ(run.text.substr(0, 10), "good line\n");
  EXPECT_EQ(run.text.find("garbage"), std::string::npos) << run.text;
  EXPECT_FALSE(run.compressing);
  // A stream that is wrong from its first byte.
  const Outcome bad = receiveAll({"\xFF\xFB\x56"s + startCompression + "not zlib at all\r\n"});
  EXPECT_EQ(bad.failures, 1);
  EXPECT_EQ(bad.text, "");
}

// IAC GA and IAC EOR end a prompt: the unfinished end of a full read is
// shown at once instead of waiting for a read that is not coming.
TEST(PromptMarks, APromptMarkShowsTheEndOfAFullReadAtOnce) {
  const std::string filler = std::string(4090, 'a') + "\r\n";
  struct Case {
    std::string read;
    int held;
  } cases[] = {
      {filler + "hp> \xFF\xF9"s, 0},
      {filler + "hp> \xFF\xEF"s, 0},
      {filler + "hp> \xFF\xF9\r"s, 0},
      {filler + "> \xFF\xF9" "cut"s, 1},  // text after the mark is a line the read cut
      {filler + "hp> ", 1},
  };
  for (const Case& c : cases) {
    SiteRecord site;
    TextSink sink;
    SessionReceiver receiver(site, sink);
    ASSERT_GE(c.read.size(), SessionReceiver::fullRead);
    receiver.receive(c.read);
    EXPECT_EQ(sink.held, c.held) << c.read.substr(4092);
    if (c.held == 0) {
      EXPECT_EQ(sink.shown, "hp> ");
    }
  }
}

// The site's encoding decides what the server is told: UTF-8 among the
// MTTS bits and as the character set accepted.
TEST(TelnetOfTheSite, AUtf8SiteSaysSo) {
  for (const bool utf8 : {false, true}) {
    SiteRecord site;
    site.encoding = utf8 ? SiteEncoding::Utf8 : SiteEncoding::Gbk;
    TextSink sink;
    SessionReceiver receiver(site, sink);
    const std::string send = "\xFF\xFA\x18\x01\xFF\xF0"s;
    receiver.receive("\xFF\xFD\x18"s + send + send + send + "\xFF\xFB\x2A\xFF\xFA\x2A\x01;GBK;UTF-8\xFF\xF0"s);
    ASSERT_EQ(sink.replies.size(), 6u);
    EXPECT_EQ(sink.replies[3], utf8 ? "\xFF\xFA\x18\x00MTTS 5\xFF\xF0"s : "\xFF\xFA\x18\x00MTTS 1\xFF\xF0"s);
    EXPECT_EQ(sink.replies[5], utf8 ? "\xFF\xFA\x2A\x02UTF-8\xFF\xF0"s : "\xFF\xFA\x2A\x02GBK\xFF\xF0"s);
  }
}

}  // namespace
}  // namespace velko
