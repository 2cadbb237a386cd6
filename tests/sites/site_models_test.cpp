/*
 * Drives the models behind the site screens without a window: choosing a site, editing the list,
 * and filling in one site. RecordingUserInterface keeps the messages the models show and returns
 * the answers a test has prepared. In the editor, beginAdd or beginModify hands out an
 * AddSiteModel; once its confirm accepts the fields, finishAdd or finishModify puts them in the
 * list. Such changes stay in memory until save, or until close is answered with Yes, so several
 * tests compare the file's bytes before and after.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "common/ini_file.h"
#include "common/text_codec.h"
#include "sites/add_site_model.h"
#include "sites/site_editor_model.h"
#include "sites/site_record.h"
#include "sites/site_select_model.h"
#include "support/recording_ui.h"
#include "support/temp_dir.h"

namespace velko {
namespace {

namespace fs = std::filesystem;

// Alpha sets its keys to values other than the defaults, so a field that was not read shows up.
// Beta has only a title and shows the defaults. The bytes after "support=" are the GBK form of
// "支持".
const char* kTwoSites =
    "[mud]\r\nmudnum=2\r\nmud0=Alpha;a.example:1\r\nmud1=Beta;b.example:2\r\n"
    "[Alpha]\r\nsupport=\xD6\xA7\xB3\xD6\r\ntitle=AlphaTitle\r\nintro=first\\r\\nsecond\r\ncmd_sprb=5\r\ncmd_spre=6\r\n"
    "SavePwd=1\r\nAutoStart=1\r\nin_id=Who:\r\nin_pwd=Pass:\r\nencoding=UTF-8\r\ntls=1\r\n"
    "[Beta]\r\ntitle=BetaTitle\r\n";

class SiteModelTest : public ::testing::Test {
 protected:
  SiteModelTest() : ini(dir.path() / "mud.dat") {}
  // The fixture's ini already exists when this runs, so what counts is that a test writes before
  // it calls open() on its model.
  void write(const std::string& text) { std::ofstream(dir.path() / "mud.dat", std::ios::binary) << text; }
  std::string text() const {
    std::ifstream in(dir.path() / "mud.dat", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Members are constructed in the order they are declared, and ini's initialiser calls
  // dir.path(), so dir has to stay above ini.
  test::TempDir dir;
  IniFile ini;
  test::RecordingUserInterface ui;
};

TEST_F(SiteModelTest, SelectionNeedsARowAndFillsTheSite) {
  write(kTwoSites);
  SiteSelectModel model(ini, ui);
  model.open();
  ASSERT_EQ(model.rowCount(), 2);
  EXPECT_TRUE(model.supported(0));  // "support" reads "支持"
  EXPECT_FALSE(model.supported(1));

  SiteRecord site;
  // With no row selected, confirm shows a message, returns false and leaves the record untouched.
  EXPECT_FALSE(model.confirm(site));
  EXPECT_EQ(ui.messages(), std::vector<std::string>{gbk(u8"请在先列表中选择一个游戏.")});
  EXPECT_TRUE(site.name.empty());

  model.select(0);
  EXPECT_EQ(model.description(0), "Alpha\r\nfirst\r\nsecond");
  ASSERT_TRUE(model.confirm(site));
  EXPECT_EQ(site.name.str(), "Alpha");
  EXPECT_EQ(site.address.str(), "a.example:1");
  EXPECT_EQ(site.title.str(), "AlphaTitle");
  EXPECT_EQ(site.idPrompt.str(), "Who:");
  EXPECT_EQ(site.passwordPrompt.str(), "Pass:");
  EXPECT_EQ(site.frameStartByte, 5);
  EXPECT_EQ(site.frameEndByte, 6);
  EXPECT_EQ(site.savePassword, 1);
  EXPECT_EQ(site.autoStart, 1);
  EXPECT_EQ(site.protocolSupport, 1);
  EXPECT_EQ(site.encoding, SiteEncoding::Utf8);

  model.setSupported(0, false);  // the player unticks it before entering
  // The tick in the list decides, not the stored key: Alpha's file says "支持" but gives 0 here, and
  // Beta, which has no such key, gives 1 once it is ticked.
  ASSERT_TRUE(model.confirm(site));
  EXPECT_EQ(site.protocolSupport, 0);
  model.select(1);
  model.setSupported(1, true);
  ASSERT_TRUE(model.confirm(site));
  EXPECT_EQ(site.protocolSupport, 1);
}

// The 45-byte name is over the limit of 39, so confirm names the field and leaves the record empty
// rather than storing a cut name. Without "mudnum" one entry is read, which is enough for mud0.
TEST_F(SiteModelTest, SelectionRefusesASiteTheRecordCannotHold) {
  write("[mud]\r\nmud0=" + std::string(45, 'n') + ";h:1\r\n");
  SiteSelectModel model(ini, ui);
  model.open();
  model.select(0);
  SiteRecord site;
  EXPECT_FALSE(model.confirm(site));
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.messages()[0].rfind(gbk(u8"游戏名称"), 0), 0u);
  EXPECT_TRUE(site.name.empty());
}

TEST_F(SiteModelTest, EditorTitleCountsSitesAndShowsUnsaved) {
  write(kTwoSites);
  SiteEditorModel model(ini, ui);
  model.open();
  // The two trailing spaces belong to the title of an unchanged list; after a change " 未保存" takes
  // their place.
  EXPECT_EQ(model.title(), gbk(u8"站点编辑器 共有 2 个站  "));
  // Cell order matters to the checks below: 6 is the saved password, 7 the automatic start, 8 the
  // encoding and 9 TLS.
  EXPECT_EQ(model.cells(0), (std::vector<std::string>{"Alpha", gbk(u8"支持"), "a.example:1", "AlphaTitle", "Who:",
                                                      "Pass:", gbk(u8"是"), gbk(u8"是"), "UTF-8", gbk(u8"是")}));
  EXPECT_EQ(model.cells(1)[6], gbk(u8"否"));
  EXPECT_EQ(model.cells(1)[8], "GBK");
  EXPECT_EQ(model.cells(1)[9], gbk(u8"否"));
  EXPECT_EQ(model.site(1).intro, gbk(u8"无介绍"));

  AddSiteModel add = model.beginAdd();
  add.loadExample();
  ASSERT_TRUE(add.confirm());
  model.finishAdd(add.fields());
  EXPECT_EQ(model.title(), gbk(u8"站点编辑器 共有 3 个站 未保存"));
}

// Both actions stop with a message of their own when no row is selected, and neither marks the
// list as changed.
TEST_F(SiteModelTest, ModifyAndDeleteNeedASelectedRow) {
  write(kTwoSites);
  SiteEditorModel model(ini, ui);
  model.open();
  EXPECT_FALSE(model.beginModify());
  EXPECT_FALSE(model.deleteSelected());
  EXPECT_EQ(ui.messages(), (std::vector<std::string>{gbk(u8"请先选择要修改的站点!"), gbk(u8"请先选择要删除的站点!")}));
  EXPECT_FALSE(model.changed());
}

TEST_F(SiteModelTest, DeletingThenClosingAsksAndKeepsTheSection) {
  write(kTwoSites);
  SiteEditorModel model(ini, ui);
  model.open();
  model.select(0);
  ui.messageAnswers = {MessageResult::No};
  EXPECT_FALSE(model.deleteSelected());
  EXPECT_EQ(model.rowCount(), 2);
  ui.messageAnswers = {MessageResult::Yes};
  ASSERT_TRUE(model.deleteSelected());
  EXPECT_EQ(ui.calls.back().text, gbk(u8"真的要删除这个站点?"));
  EXPECT_EQ(ui.calls.back().caption, gbk(u8"警告"));

  // Answering No leaves the file as it was and the change pending, which is why the second close
  // below asks again.
  ui.messageAnswers = {MessageResult::No};
  model.close();
  EXPECT_EQ(ui.calls.back().text, gbk(u8"站点已经被修改过,是否要保存?"));
  EXPECT_EQ(ui.calls.back().caption, gbk(u8"提示"));
  EXPECT_EQ(text(), kTwoSites);

  ui.messageAnswers = {MessageResult::Yes};
  model.close();
  std::string t = text();
  // Beta moves up from mud1 to mud0 and the count drops to 1. Alpha's section stays, because
  // saving deletes nothing.
  EXPECT_NE(t.find("mudnum=1"), std::string::npos);
  EXPECT_NE(t.find("mud0=Beta;b.example:2"), std::string::npos);
  EXPECT_NE(t.find("mud1=Beta;b.example:2"), std::string::npos);  // the old entry stays, past mudnum
  EXPECT_NE(t.find("[Alpha]"), std::string::npos);
  EXPECT_FALSE(model.changed());
}

// A save that did write would add keys to [Beta], which has only a title, so equal bytes show that
// the file was left alone.
TEST_F(SiteModelTest, ClosingUnchangedAsksNothingAndSavingUnchangedWritesNothing) {
  write(kTwoSites);
  SiteEditorModel model(ini, ui);
  model.open();
  model.close();
  EXPECT_TRUE(model.save());
  EXPECT_TRUE(ui.calls.empty());
  EXPECT_EQ(text(), kTwoSites);
}

TEST_F(SiteModelTest, AfterAddingModifyingAnotherWithoutRenamingIsAccepted) {
  write(kTwoSites);
  SiteEditorModel model(ini, ui);
  model.open();
  AddSiteModel add = model.beginAdd();
  add.fields().name = "Gamma";
  add.fields().address = "g:1";
  add.fields().title = "G";
  ASSERT_TRUE(add.confirm());
  model.finishAdd(add.fields());

  // Row 1 is Beta; Gamma was appended as row 2. Beta's own name must not count as taken, or
  // confirm would refuse a change that only sets a check box.
  model.select(1);
  std::optional<AddSiteModel> modify = model.beginModify();
  ASSERT_TRUE(modify);
  EXPECT_EQ(modify->fields().name, "Beta");
  modify->fields().savePassword = true;
  ASSERT_TRUE(modify->confirm());
  model.finishModify(modify->fields());
  ASSERT_TRUE(model.save());

  IniFile again(dir.path() / "mud.dat");
  // The second model reads the saved file through a new IniFile but shares ui, so the last check
  // covers the messages of both.
  SiteEditorModel reread(again, ui);
  reread.open();
  ASSERT_EQ(reread.rowCount(), 3);
  EXPECT_EQ(reread.site(2).name, "Gamma");
  EXPECT_TRUE(reread.site(1).savePassword);
  EXPECT_NE(text().find("[Beta]\r\ntitle=BetaTitle"), std::string::npos);
  EXPECT_NE(text().find("SavePwd=1"), std::string::npos);
  EXPECT_TRUE(ui.messages().empty());
}

TEST_F(SiteModelTest, AddSiteChecks) {
  struct Case {
    std::string name, address, title;
    std::string message;  // empty: accepted
  };
  const std::string empty = gbk(u8"游戏名、服务器地址、游戏标题不可以为空!");
  const std::string same = gbk(u8"游戏名称不能与已经有的相同，请在前或后加后缀!");
  std::string twentyCharacters;
  // One two-byte GBK character. Twenty of them make 40 bytes, one more than the name may hold,
  // although a count of characters would give only 20.
  for (int i = 0; i < 20; ++i) twentyCharacters += "\xB0\xA1";
  const std::vector<Case> cases = {
      {"", "h:1", "T", empty},
      {"N", "", "T", empty},
      {"N", "h:1", "", empty},
      {"   ", "h:1", "T", empty},
      {"  Alpha ", "h:1", "T", same},
      {"ALPHA", "h:1", "T", same},  // sections compare without case
      {"Al;pha", "h:1", "T", gbk(u8"游戏名称里不能有 [ ] ; 这几个符号!")},
      {"[x]", "h:1", "T", gbk(u8"游戏名称里不能有 [ ] ; 这几个符号!")},
      {"N", "h:1\n", "T", gbk(u8"除了游戏介绍，各项里都不能有换行或控制字符!")},
      {"N", "h:1", std::string(40, 't'), "*"},
      {twentyCharacters, "h:1", "T", "*"},  // 40 bytes of Chinese
      {" New ", "h:1", std::string(39, 't'), ""},
  };
  for (const Case& c : cases) {
    // ui is shared by all cases, so earlier messages have to go before the messages of this one
    // are counted.
    ui.calls.clear();
    AddSiteModel add(ui, AddSiteModel::Mode::Add, {"Alpha", "Beta"});
    add.fields().name = c.name;
    add.fields().address = c.address;
    add.fields().title = c.title;
    bool ok = add.confirm();
    EXPECT_EQ(ok, c.message.empty()) << c.name << "|" << c.title;
    // "*" stands for a message about length, where only the limit of 39 is looked for and not the
    // full wording.
    if (c.message == "*") {
      ASSERT_EQ(ui.messages().size(), 1u);
      EXPECT_NE(ui.messages()[0].find("39"), std::string::npos);
    } else if (!c.message.empty()) {
      EXPECT_EQ(ui.messages(), std::vector<std::string>{c.message}) << c.name;
    } else {
      // confirm writes the trimmed text back: " New " was put in, and "New" is what the caller
      // then takes.
      EXPECT_EQ(add.fields().name, "New");
    }
  }
  // In modify mode the site's own former name does not count.
  SiteEntry alpha;
  alpha.name = "Alpha";
  alpha.address = "h:1";
  alpha.title = "T";
  // The caller passes only the names of the other sites, so "Alpha" is free for the site that
  // already has it.
  AddSiteModel modify(ui, AddSiteModel::Mode::Modify, {"Beta"}, alpha);
  EXPECT_TRUE(modify.confirm());
}

TEST_F(SiteModelTest, ClearAllAndTheExample) {
  AddSiteModel add(ui, AddSiteModel::Mode::Add, {});
  EXPECT_TRUE(add.exampleAvailable());
  // The frame bytes can be edited only while the support field says so: it is empty here, and the
  // example sets it to "支持" below.
  EXPECT_FALSE(add.frameBytesEditable());
  add.fields().savePassword = true;
  add.loadExample();
  // A reference, not a copy, so the checks after clearAll see the model's current fields.
  const SiteEntry& f = add.fields();
  EXPECT_EQ(f.name, "Ulmaren");
  EXPECT_EQ(f.title, "Ulmaren");
  EXPECT_EQ(f.address, "127.0.0.1:6716");
  EXPECT_EQ(f.support, gbk(u8"支持"));
  EXPECT_EQ(f.idPrompt, gbk(u8"您的英文名字(新玩家可以选择一喜欢的名字)："));
  EXPECT_EQ(f.passwordPrompt, gbk(u8"这个角色已经存在，请输入该角色的密码："));
  EXPECT_NE(f.intro.find("\r\n"), std::string::npos);  // several paragraphs
  EXPECT_NE(f.intro.find("6716"), std::string::npos);
  EXPECT_TRUE(f.savePassword);  // the check boxes are the player's
  EXPECT_TRUE(add.frameBytesEditable());
  EXPECT_TRUE(add.confirm());

  // Moved off its default first, so that the 25 below can only come from clearAll.
  add.fields().frameStart = 40;
  add.clearAll();
  // The joined text is empty only if each of the seven fields is empty.
  EXPECT_EQ(f.name + f.support + f.address + f.title + f.idPrompt + f.passwordPrompt + f.intro, "");
  EXPECT_EQ(f.frameStart, 25);
  EXPECT_EQ(f.frameEnd, 26);
  EXPECT_TRUE(f.savePassword);

  AddSiteModel modify(ui, AddSiteModel::Mode::Modify, {}, ExampleSite());
  EXPECT_FALSE(modify.exampleAvailable());
}

}  // namespace
}  // namespace velko
