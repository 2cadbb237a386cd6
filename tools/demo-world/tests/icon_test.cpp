// The icon pictures and the small HTTP service that hands them out. The GIF
// is read back by a decoder written here from the GIF89a layout, not by ours.

#include <gtest/gtest.h>

#include <random>

#include "icon_http.h"
#include "icon_picture.h"
#include "web_pages.h"

namespace velko::demo {
namespace {

struct DecodedGif {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;
  // Set only when the end code is reached; after an early return the other fields may be partly
  // filled.
  bool ok = false;
};

unsigned u16(const std::string& s, std::size_t at) {
  // GIF numbers have the low byte first: 80 01 reads as 0x180, or 384.
  return static_cast<unsigned char>(s[at]) | (static_cast<unsigned char>(s[at + 1]) << 8);
}

// Checks the layout, joins the data blocks into one string and undoes the LZW coding. It accepts
// only a single image directly after the global colour table, so an extension block or a second
// frame leaves ok false.
DecodedGif decodeGif(const std::string& gif) {
  DecodedGif out;
  if (gif.size() < 13 || gif.substr(0, 6) != "GIF89a") return out;
  out.width = static_cast<int>(u16(gif, 6));
  out.height = static_cast<int>(u16(gif, 8));
  auto packed = static_cast<unsigned char>(gif[10]);
  std::size_t at = 13;
  // The low three bits give the table size: 1 means 2 << 1 = 4 colours of 3 bytes, which moves at
  // from 13 to 25.
  if (packed & 0x80) at += 3u * (2u << (packed & 7));
  if (at >= gif.size() || gif[at] != ',') return out;
  if (static_cast<unsigned char>(gif[at + 9]) & 0x80) return out;  // no local table expected
  at += 10;
  int minSize = gif[at++];
  std::string data;
  while (at < gif.size()) {
    // The data comes in blocks of at most 255 bytes, each after its length; a length of zero ends
    // them.
    std::size_t n = static_cast<unsigned char>(gif[at++]);
    if (n == 0) break;
    data += gif.substr(at, n);
    at += n;
  }
  if (at >= gif.size() || gif[at] != ';' || at + 1 != gif.size()) return out;

  // A minimum size of 2 gives clear code 4, end code 5 and first codes of 3 bits.
  const unsigned clear = 1u << minSize, end = clear + 1;
  int size = minSize + 1;
  std::vector<std::string> table;
  auto reset = [&] {
    table.clear();
    // The two entries past the colours only hold the places of the clear and end codes, so that an
    // index equals its code and new entries start at clear + 2.
    for (unsigned i = 0; i < clear + 2; ++i) table.push_back(std::string(1, static_cast<char>(i)));
    size = minSize + 1;
  };
  reset();
  std::size_t bit = 0;
  int prev = -1;
  while (bit + static_cast<std::size_t>(size) <= data.size() * 8) {
    unsigned code = 0;
    for (int i = 0; i < size; ++i, ++bit)
      if (static_cast<unsigned char>(data[bit / 8]) & (1u << (bit % 8))) code |= 1u << i;
    if (code == clear) {
      reset();
      prev = -1;
      continue;
    }
    if (code == end) {
      out.ok = true;
      break;
    }
    std::string entry;
    if (code < table.size()) entry = table[code];
    else if (code == table.size() && prev >= 0) entry = table[static_cast<std::size_t>(prev)] + table[static_cast<std::size_t>(prev)][0];
    else return out;
    for (char c : entry) out.pixels.push_back(static_cast<std::uint8_t>(c));
    if (prev >= 0 && table.size() < 4096) table.push_back(table[static_cast<std::size_t>(prev)] + entry[0]);
    prev = static_cast<int>(code);
    // The width grows as soon as the table fills it: at 8 entries, codes go from 3 to 4 bits. It
    // stays at 12 once the table holds 4096.
    if (table.size() == (1u << size) && size < 12) ++size;
  }
  return out;
}

TEST(IconPicture, EncodedPixelsReadBackExactly) {
  // The fixed seed gives the same noise on every run, so a failure can be repeated.
  std::mt19937 random(3);
  // Runs and noise both, up to the largest picture the encoder takes.
  for (int side : {1, 7, 32, 64}) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(side * side));
    for (std::size_t i = 0; i < pixels.size(); ++i)
      pixels[i] = static_cast<std::uint8_t>(i % 97 < 40 ? 1 : random() % 4);
    DecodedGif g = decodeGif(encodeGif(side, side, {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}}, pixels));
    ASSERT_TRUE(g.ok) << side;
    EXPECT_EQ(g.width, side);
    EXPECT_EQ(g.pixels, pixels) << side;
  }
}

TEST(IconPicture, EveryIconIsAStill32PixelPicture) {
  for (int n : {0, 1, 12, 2159}) {
    std::string gif = iconGif(n);
    DecodedGif g = decodeGif(gif);
    ASSERT_TRUE(g.ok) << n;
    EXPECT_EQ(g.width, 32);
    EXPECT_EQ(g.height, 32);
    EXPECT_EQ(g.pixels.size(), 32u * 32u);
  }
  // Guards against one picture being served for every number.
  EXPECT_NE(iconGif(1), iconGif(2));
}

TEST(IconHttp, ServesIconsAndRefusesEverythingElse) {
  auto r = IconHttp::respond("GET /icon/_00012.gif HTTP/1.1\r\nHost: x\r\n\r\n");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->substr(0, 15), "HTTP/1.1 200 OK");
  std::string body = iconGif(12);
  EXPECT_NE(r->find("Content-Length: " + std::to_string(body.size()) + "\r\n"), std::string::npos);
  // The body is compared from the end of the response, so this does not depend on the headers
  // before it.
  EXPECT_EQ(r->substr(r->size() - body.size()), body);

  // The number must be five digits: too few, or a letter among them, is not found. A wrong method
  // on a good path gives 405, and a line that is no request gives 400.
  struct Case {
    const char* request;
    const char* status;
  } cases[] = {
      {"GET /icon/_12.gif HTTP/1.1\r\n\r\n", "404"},
      {"GET /icon/_0001x.gif HTTP/1.1\r\n\r\n", "404"},
      {"GET /../etc/passwd HTTP/1.1\r\n\r\n", "404"},
      {"POST /icon/_00012.gif HTTP/1.1\r\n\r\n", "405"},
      {"garbage\r\n\r\n", "400"},
  };
  for (const auto& c : cases) {
    auto answer = IconHttp::respond(c.request);
    ASSERT_TRUE(answer) << c.request;
    // The status follows the nine characters of "HTTP/1.1 ".
    EXPECT_EQ(answer->substr(9, 3), c.status) << c.request;
  }
}

// Expects a response with a blank line after its head.
std::string bodyOf(const std::string& response) { return response.substr(response.find("\r\n\r\n") + 4); }

TEST(IconHttp, ServesTheBannerAndItsSettingsDatedTodayForTheAskedHost) {
  // The date is passed in, so the expected text does not depend on the day of the run.
  auto ini = IconHttp::respond("GET /img/ad.ini HTTP/1.1\r\nHost: 10.0.0.5:7001\r\n\r\n", "20260307");
  ASSERT_TRUE(ini);
  EXPECT_EQ(ini->substr(9, 3), "200");
  EXPECT_EQ(bodyOf(*ini),
            "[down]\r\nredown=1\r\ngif=http://10.0.0.5:7001/img/banner.gif\r\nurl=http://10.0.0.5:7001/\r\n"
            "date=20260307\r\n");
  // A Host that could smuggle lines into the file is not echoed.
  auto odd = IconHttp::respond("GET /img/ad.ini HTTP/1.1\r\nHost: a\rb=c\r\n\r\n", "20260307");
  ASSERT_TRUE(odd);
  EXPECT_NE(bodyOf(*odd).find("gif=http://127.0.0.1:6717/img/banner.gif\r\n"), std::string::npos);

  auto gif = IconHttp::respond("GET /img/banner.gif HTTP/1.1\r\n\r\n");
  ASSERT_TRUE(gif);
  DecodedGif g = decodeGif(bodyOf(*gif));
  ASSERT_TRUE(g.ok);
  EXPECT_EQ(g.width, 128);
  EXPECT_EQ(g.height, 32);
  for (const char* page : {"/", "/bbs/"}) {
    auto r = IconHttp::respond(std::string("GET ") + page + " HTTP/1.1\r\n\r\n");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->substr(9, 3), "200") << page;
    EXPECT_EQ(bodyOf(*r).substr(0, 9), "<!DOCTYPE") << page;
  }
  EXPECT_EQ(localDateText().size(), 8u);
}

TEST(IconHttp, WaitsForTheWholeHeadWithinItsBound) {
  // An unfinished head gives no response at all, which tells the caller to keep reading.
  EXPECT_FALSE(IconHttp::respond("GET /icon/_00012.gif HTTP/1.1\r\nHost:"));
  // Five bytes over the bound and still without a blank line, this is answered with 431 instead of
  // waiting for more.
  auto tooLong = IconHttp::respond("GET /" + std::string(IconHttp::kMaxRequestBytes, 'a'));
  ASSERT_TRUE(tooLong);
  EXPECT_EQ(tooLong->substr(9, 3), "431");
}

}  // namespace
}  // namespace velko::demo
