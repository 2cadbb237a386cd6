/*
 * Checks how the site list travels between an ini file and memory: raw bytes are put on disk, read
 * through IniFile into SiteEntry or SiteRecord values, and entries are saved back and looked up in
 * the file. Where a test needs a list file, it writes the text before it constructs the IniFile
 * that reads it. After a save, some tests open a second IniFile on the same path, so that they see
 * what reached the disk rather than what the first object holds. The last tests cover the field
 * limits and the number parsing without touching the disk.
 */
#include "sites/site_list.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "common/ini_file.h"
#include "common/text_codec.h"
#include "sites/site_record.h"
#include "support/temp_dir.h"

namespace velko {
namespace {

namespace fs = std::filesystem;

class SiteListTest : public ::testing::Test {
 protected:
  fs::path file() const { return dir.path() / "mud.dat"; }
  // Binary mode keeps "\r\n" and the GBK bytes exactly as given; text mode on Windows would turn
  // "\n" into "\r\n" and double the carriage returns. The temporary stream closes at the end of
  // the statement, so the bytes are on disk before the caller goes on.
  void write(const std::string& text) { std::ofstream(file(), std::ios::binary) << text; }
  // Returns the whole file byte for byte. A file that does not exist gives an empty string,
  // because the iterator is at its end from the start.
  std::string text() const {
    std::ifstream in(file(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Only the directory is needed at the start; mud.dat appears in it when a test writes or saves,
  // so a test can also begin with no list at all.
  test::TempDir dir;
};

TEST_F(SiteListTest, NoListFileGivesTheExampleSiteWithEachViewsDefaults) {
  IniFile ini(file());
  std::vector<SiteEntry> sel = SiteList(ini).read(SiteListView::Selection);
  ASSERT_EQ(sel.size(), 1u);
  EXPECT_EQ(sel[0].name, "Ulmaren");
  EXPECT_EQ(sel[0].address, "127.0.0.1:6716");
  EXPECT_EQ(sel[0].title, "Ulmaren");
  EXPECT_EQ(sel[0].intro, gbk(u8"本游戏暂时没有介绍"));
  EXPECT_EQ(sel[0].support, "0");
  EXPECT_EQ(sel[0].idPrompt, gbk(u8"您的英文名字(新玩家可以选择一喜欢的名字)："));
  EXPECT_EQ(sel[0].passwordPrompt, gbk(u8"这个角色已经存在，请输入该角色的密码："));
  EXPECT_EQ(sel[0].frameStart, 25);
  EXPECT_EQ(sel[0].frameEnd, 26);
  EXPECT_FALSE(sel[0].savePassword);
  EXPECT_FALSE(sel[0].autoStart);

  // The same missing file gives other defaults here: the editor gets an empty title and support,
  // where the selection view gets "Ulmaren" and "0".
  std::vector<SiteEntry> ed = SiteList(ini).read(SiteListView::Editor);
  ASSERT_EQ(ed.size(), 1u);
  EXPECT_EQ(ed[0].title, "");
  EXPECT_EQ(ed[0].intro, gbk(u8"无介绍"));
  EXPECT_EQ(ed[0].support, "");
  EXPECT_FALSE(fs::exists(file()));  // reading never writes
}

// Tells a damaged entry from a missing one. With mudnum=3, a mud1 without a semicolon is dropped
// and leaves A, C, while an absent mud1 becomes the example and leaves A, Ulmaren, C.
TEST_F(SiteListTest, WhichEntriesAreListed) {
  struct Case {
    std::string mud;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"mudnum=3\r\nmud0=A;a:1\r\nmud1=no separator\r\nmud2=C;c:3\r\n", {"A", "C"}},
      {"mudnum=2\r\nmud1=B;b:2\r\n", {"Ulmaren", "B"}},       // a missing first entry is the example
      {"mudnum=2\r\nmud0=A;a:1\r\nmud2=C;c:3\r\n", {"A"}},      // past mudnum: ignored
      {"mudnum=0\r\nmud0=A;a:1\r\n", {}},
      {"mudnum=junk\r\nmud0=A;a:1\r\n", {}},                     // no digits read as 0
      {"mudnum=2x\r\nMUD0=A;a:1\r\nmud01=X;x:1\r\nmud1=B;b:1\r\n", {"A", "B"}},  // "mud01" is not "mud%d"
      // A missing entry is the example site, so the entries after it keep their numbers;
      // past the last entry there is nothing to keep, however large "mudnum" is.
      {"mudnum=3\r\nmud0=A;a:1\r\nmud2=C;c:3\r\n", {"A", "Ulmaren", "C"}},
      {"mudnum=2000000000\r\nmud0=A;a:1\r\nmud3=H;h:1\r\n", {"A", "Ulmaren", "Ulmaren", "H"}},
      {"mud0=A;a:1\r\nmud1=B;b:1\r\n", {"A"}},                   // mudnum defaults to 1
  };
  // Opening the output stream truncates the file, so no case sees keys of the one before, and each
  // gets an IniFile of its own.
  for (const Case& c : cases) {
    write("[mud]\r\n" + c.mud);
    IniFile ini(file());
    std::vector<std::string> names;
    for (const SiteEntry& e : SiteList(ini).read(SiteListView::Selection)) names.push_back(e.name);
    EXPECT_EQ(names, c.names) << c.mud;
  }
}

// Only the first semicolon separates, so "mud.example:5555;x" stays whole as the address. Numbers
// stop at the first character that is no digit: "31abc" gives 31, and AutoStart "x" gives 0, which
// is false.
TEST_F(SiteListTest, TheEntrySplitsAtItsFirstSemicolonAndTheSectionFillsTheRest) {
  write(gbk(u8"[mud]\r\nmudnum=1\r\nmud0=书剑;mud.example:5555;x\r\n[书剑]\r\ntitle=书剑江湖\r\nsupport=支持\r\n"
            u8"cmd_sprb=30\r\ncmd_spre=31abc\r\nSavePwd=1\r\nAutoStart=x\r\nintro=一\\r\\n二\r\n"));
  IniFile ini(file());
  std::vector<SiteEntry> sites = SiteList(ini).read(SiteListView::Selection);
  ASSERT_EQ(sites.size(), 1u);
  EXPECT_EQ(sites[0].name, gbk(u8"书剑"));
  EXPECT_EQ(sites[0].address, "mud.example:5555;x");
  EXPECT_EQ(sites[0].title, gbk(u8"书剑江湖"));
  EXPECT_TRUE(sites[0].supported());
  EXPECT_EQ(sites[0].frameStart, 30);
  EXPECT_EQ(sites[0].frameEnd, 31);
  EXPECT_TRUE(sites[0].savePassword);
  EXPECT_FALSE(sites[0].autoStart);
  // The file holds the four characters backslash, r, backslash, n; reading turns them into one
  // real line break.
  EXPECT_EQ(sites[0].intro, gbk(u8"一") + "\r\n" + gbk(u8"二"));
}

TEST_F(SiteListTest, IntroLineBreaks) {
  EXPECT_EQ(DecodeIntro("one\\r\\ntwo"), "one\r\ntwo");
  EXPECT_EQ(DecodeIntro("\\r\\n\\r\\n"), "\r\n\r\n");
  // 0x81 0x5C is one character whose second byte is a backslash.
  const std::string trail("\x81\x5Cr\\n", 5);
  // The bytes are 81 5C 72 5C 6E. A search byte by byte would find the escape at the second byte
  // and cut the character in half, so decoding has to step over two-byte characters as a unit.
  EXPECT_EQ(DecodeIntro(trail), trail);
  EXPECT_EQ(EncodeIntro("one\r\ntwo"), "one\\r\\ntwo");
  // A lone "\n" or "\r" each becomes a full escaped pair, so this text would come back as
  // "a\r\nb\r\nc" and not as it was.
  EXPECT_EQ(EncodeIntro("a\nb\rc"), "a\\r\\nb\\r\\nc");  // never a raw line break in the file
  // The round trip is exact only for text whose breaks are all "\r\n", as they are in both
  // samples.
  for (const std::string& t : {std::string("x\r\ny\r\n\r\nz"), gbk(u8"乌尔马伦\r\n演示")})
    EXPECT_EQ(DecodeIntro(EncodeIntro(t)), t);
}

TEST_F(SiteListTest, SavingWritesEveryKeyAndDeletesNothing) {
  write("; kept comment\r\n[mud]\r\nmudnum=3\r\nmud0=Old;o:1\r\nmud1=A;a:1\r\nmud2=Gone;g:1\r\n"
        "[Gone]\r\ntitle=gone\r\n[A]\r\nmine=kept\r\n");
  IniFile ini(file());
  SiteEntry a;
  a.name = "A";
  a.address = "a.example:23";
  a.support = SupportText();
  a.title = "Alpha";
  a.idPrompt = "Name:";
  a.passwordPrompt = "Password:";
  a.intro = "line one\r\nline two";
  a.frameStart = 1;
  a.frameEnd = 2;
  a.savePassword = true;
  SiteEntry b = a;
  b.name = "B";
  b.savePassword = false;
  b.autoStart = true;
  // Two entries replace three: mud0 and mud1 are overwritten and mudnum drops to 2. The old mud2
  // line stays in the file but lies past mudnum, so the next read does not list it.
  ASSERT_TRUE(SiteList(ini).SaveSiteList({a, b}));

  std::string t = text();
  // Each line is searched for anywhere in the file, so the order of the keys is not checked.
  // "[Gone]\r\ntitle=gone" does require that the key still follows its header directly.
  for (const std::string& line :
       {std::string("; kept comment"), std::string("mudnum=2"), std::string("mud0=A;a.example:23"),
        std::string("mud1=B;a.example:23"), std::string("mud2=Gone;g:1"), std::string("[Gone]\r\ntitle=gone"),
        std::string("mine=kept"), std::string("intro=line one\\r\\nline two"), std::string("cmd_sprb=1"),
        std::string("cmd_spre=2"), std::string("SavePwd=1"), std::string("AutoStart=0"), std::string("title=Alpha"),
        std::string("in_id=Name:"), std::string("in_pwd=Password:"), "support=" + SupportText()})
    EXPECT_NE(t.find(line), std::string::npos) << line;

  std::vector<SiteEntry> back = SiteList(ini).read(SiteListView::Editor);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].intro, a.intro);
  EXPECT_TRUE(back[0].savePassword);
  EXPECT_FALSE(back[1].savePassword);
  EXPECT_TRUE(back[1].autoStart);
}

// Reading puts the example at index 1, and saving writes it out as a real mud1. Without that
// filler C would move from mud2 to mud1.
TEST_F(SiteListTest, SavingAListWithAGapKeepsEveryEntrysNumber) {
  write("[mud]\r\nmudnum=3\r\nmud0=A;a:1\r\nmud2=C;c:3\r\n");
  IniFile ini(file());
  SiteList list(ini);
  ASSERT_TRUE(list.SaveSiteList(list.read(SiteListView::Editor)));
  EXPECT_EQ(ini.getString("mud", "mudnum", ""), "3");
  EXPECT_EQ(ini.getString("mud", "mud0", ""), "A;a:1");
  EXPECT_EQ(ini.getString("mud", "mud1", ""), "Ulmaren;127.0.0.1:6716");
  EXPECT_EQ(ini.getString("mud", "mud2", ""), "C;c:3");

  // A damaged number far out is still listed, without a thousand million examples before it.
  write("[mud]\r\nmudnum=2000000000\r\nmud0=A;a:1\r\nmud150000000=Z;z:1\r\n");
  IniFile damaged(file());
  std::vector<SiteEntry> sites = SiteList(damaged).read(SiteListView::Selection);
  // A at the front and Z at the end leave 999 places between them, so the filling of gaps is
  // bounded although Z is numbered 150000000.
  ASSERT_EQ(sites.size(), 1001u);
  EXPECT_EQ(sites[1].name, "Ulmaren");
  EXPECT_EQ(sites.back().name, "Z");
}

TEST_F(SiteListTest, LoadSiteDetailsFillsTheSiteFields) {
  write("[mud]\r\nmud0=A;a:1\r\n[A]\r\ntitle=Alpha\r\nin_id=Who:\r\nin_pwd=Pass:\r\ncmd_sprb=2\r\ncmd_spre=3\r\n"
        "SavePwd=1\r\nAutoStart=1\r\n[B]\r\n");
  IniFile ini(file());
  SiteRecord site;
  LoadSiteDetails(ini, "A", site);
  EXPECT_EQ(site.title.str(), "Alpha");
  EXPECT_EQ(site.idPrompt.str(), "Who:");
  EXPECT_EQ(site.passwordPrompt.str(), "Pass:");
  EXPECT_EQ(site.frameStartByte, 2);
  EXPECT_EQ(site.frameEndByte, 3);
  EXPECT_EQ(site.savePassword, 1);
  EXPECT_EQ(site.autoStart, 1);
  // The record still holds A's values. The empty section [B] must replace them with defaults, so
  // frameStartByte goes from 2 to 25 and savePassword from 1 to 0; the title becomes "Ulmaren",
  // not the site's name.
  LoadSiteDetails(ini, "B", site);
  EXPECT_EQ(site.title.str(), "Ulmaren");
  EXPECT_EQ(site.frameStartByte, 25);
  EXPECT_EQ(site.savePassword, 0);
}

TEST_F(SiteListTest, TheEncodingIsAKeyOfTheSiteSectionAndMissingMeansGbk) {
  write("[mud]\r\nmudnum=4\r\nmud0=U;u:1\r\nmud1=G;g:1\r\nmud2=N;n:1\r\nmud3=X;x:1\r\n"
        "[U]\r\nencoding= utf8 \r\n[G]\r\nencoding=GBK\r\n[X]\r\nencoding=Big5\r\n");
  IniFile ini(file());
  std::vector<SiteEntry> sites = SiteList(ini).read(SiteListView::Editor);
  ASSERT_EQ(sites.size(), 4u);
  // U shows that spaces, lower case and a left out hyphen are accepted. N has no section and X
  // names an unknown encoding, and both fall back to GBK.
  const SiteEncoding expected[] = {SiteEncoding::Utf8, SiteEncoding::Gbk, SiteEncoding::Gbk, SiteEncoding::Gbk};
  for (std::size_t i = 0; i < sites.size(); ++i) EXPECT_EQ(sites[i].encoding, expected[i]) << sites[i].name;

  // Saved and read back, in both views and into the site record.
  sites[1].encoding = SiteEncoding::Utf8;
  sites[0].encoding = SiteEncoding::Gbk;
  ASSERT_TRUE(SiteList(ini).SaveSiteList(sites));
  // Saving writes one fixed spelling whatever was read, and gives N the key it did not have
  // before.
  EXPECT_EQ(ini.getString("G", "encoding", ""), "UTF-8");
  EXPECT_EQ(ini.getString("U", "encoding", ""), "GBK");
  EXPECT_EQ(ini.getString("N", "encoding", ""), "GBK");
  IniFile again(file());
  EXPECT_EQ(SiteList(again).read(SiteListView::Selection)[1].encoding, SiteEncoding::Utf8);
  SiteRecord site;
  LoadSiteDetails(again, "G", site);
  EXPECT_EQ(site.encoding, SiteEncoding::Utf8);
  // G has just set the record to UTF-8, so this load proves that the field is written again and
  // not merely left alone.
  LoadSiteDetails(again, "U", site);
  EXPECT_EQ(site.encoding, SiteEncoding::Gbk);
  LoadSiteDetails(again, "Missing", site);
  EXPECT_EQ(site.encoding, SiteEncoding::Gbk);
}

// "tls" is the editor's; "tls_fingerprint" is written only when the player
// trusts a certificate, so saving the list from the editor keeps it.
TEST_F(SiteListTest, TlsAndTheTrustedFingerprintAreKeysOfTheSiteSection) {
  write("[mud]\r\nmudnum=3\r\nmud0=T;t:1\r\nmud1=P;p:1\r\nmud2=N;n:1\r\n"
        "[T]\r\ntls=1\r\n[P]\r\ntls=0\r\ntls_fingerprint=AB:CD\r\n");
  IniFile ini(file());
  std::vector<SiteEntry> sites = SiteList(ini).read(SiteListView::Editor);
  ASSERT_EQ(sites.size(), 3u);
  EXPECT_TRUE(sites[0].tls);
  EXPECT_FALSE(sites[1].tls);
  EXPECT_FALSE(sites[2].tls);

  sites[1].tls = true;
  sites[0].tls = false;
  // Saves P with tls changed while its section holds a fingerprint; the reload below expects
  // "AB:CD" to be there still.
  ASSERT_TRUE(SiteList(ini).SaveSiteList(sites));
  ASSERT_TRUE(StoreTrustedFingerprint(ini, "N", "01:02"));
  IniFile again(file());
  SiteRecord site;
  LoadSiteDetails(again, "P", site);
  EXPECT_TRUE(site.tls);
  EXPECT_EQ(site.tlsFingerprint, "AB:CD");
  // T has no fingerprint, so the "AB:CD" left in the record by P must be cleared; otherwise one
  // site would carry the certificate trusted for another.
  LoadSiteDetails(again, "T", site);
  EXPECT_FALSE(site.tls);
  EXPECT_EQ(site.tlsFingerprint, "");
  LoadSiteDetails(again, "N", site);
  EXPECT_EQ(site.tlsFingerprint, "01:02");
}

// Each field is tried at its limit and one byte past it: 39 bytes of name pass and 40 are refused.
// The other fields keep the example's values, so the message can only be about the changed one.
TEST_F(SiteListTest, ValuesLongerThanTheirFieldAreNamed) {
  struct Case {
    // A pointer to member lets one loop set a different field of SiteEntry in each case.
    std::string SiteEntry::*member;
    std::size_t capacity;
    const char8_t* label;
  };
  const Case cases[] = {
      {&SiteEntry::name, 39, u8"游戏名称"},       {&SiteEntry::address, 39, u8"服务器地址"},
      {&SiteEntry::title, 39, u8"游戏标题"},      {&SiteEntry::idPrompt, 79, u8"用户触发"},
      {&SiteEntry::passwordPrompt, 79, u8"密码触发"},
  };
  for (const Case& c : cases) {
    SiteEntry e = ExampleSite();
    e.*c.member = std::string(c.capacity, 'x');
    EXPECT_EQ(SiteFieldTooLong(e), "");
    e.*c.member = std::string(c.capacity + 1, 'x');
    std::string message = SiteFieldTooLong(e);
    // rfind with position 0 matches only at the very start, so the message has to begin with the
    // field's label. The label is converted because messages are GBK.
    EXPECT_EQ(message.rfind(gbk(c.label), 0), 0u) << gbkToUtf8(message);
    EXPECT_NE(message.find(std::to_string(c.capacity)), std::string::npos);
  }
  EXPECT_EQ(SiteFieldTooLong(ExampleSite()), "");
}

// Leading spaces and a minus sign are accepted, parsing stops at the first other character, and
// text without digits gives 0. A number too large for int is held at 2147483647 instead of
// wrapping round.
TEST_F(SiteListTest, DecimalValues) {
  struct Case {
    const char* text;
    int value;
  };
  const Case cases[] = {{"25", 25}, {" 7x", 7}, {"-3", -3}, {"", 0}, {"abc", 0}, {"99999999999", 2147483647}};
  for (const Case& c : cases) EXPECT_EQ(DecimalValue(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace velko
