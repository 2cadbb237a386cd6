/*
 * Runs the real site dialogs on top of their models: it clicks buttons and sets widgets, then
 * checks the widgets, the dialog's result, the model's fields and mud.dat. No dialog is run
 * modally. Message boxes go to RecordingUserInterface, which answers from a prepared list, and the
 * editor's nested add dialog is replaced through runAddDialog. Widgets hold Unicode text with "\n"
 * breaks while the models hold GBK with "\r\n", so many checks compare the same text in both
 * forms.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <fstream>
#include <iterator>

#include "common/ini_file.h"
#include "common/text_codec.h"
#include "platform/qt/qt_text.h"
#include "sites/add_site_model.h"
#include "sites/site_editor_model.h"
#include "sites/site_record.h"
#include "sites/site_select_model.h"
#include "sites/ui/add_site_dialog.h"
#include "sites/ui/site_editor_dialog.h"
#include "sites/ui/site_select_dialog.h"
#include "support/recording_ui.h"
#include "support/temp_dir.h"

namespace velko {
namespace {

class SiteDialogsTest : public ::testing::Test {
 protected:
  // Only the path is passed here and mud.dat does not exist yet. A test that calls write() does so
  // before it builds its model, and one that does not starts from the example site.
  SiteDialogsTest() : ini(dir.path() / "mud.dat") {}
  void write(const std::string& text) { std::ofstream(dir.path() / "mud.dat", std::ios::binary) << text; }
  std::string text() const {
    std::ifstream in(dir.path() / "mud.dat", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  test::TempDir dir;
  IniFile ini;
  test::RecordingUserInterface ui;
};

TEST_F(SiteDialogsTest, AFirstRunOffersTheExampleSiteAndEntersIt) {
  SiteSelectModel model(ini, ui);
  SiteRecord site;
  SiteSelectDialog dialog(model, site);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral(u"请选择游戏....(打√的是支持Velko协议的站点)"));
  ASSERT_EQ(dialog.siteList()->count(), 1);
  EXPECT_EQ(dialog.siteList()->item(0)->text(), QStringLiteral("Ulmaren"));
  EXPECT_EQ(dialog.siteList()->item(0)->checkState(), Qt::Unchecked);  // no section: "support" reads "0"

  dialog.enterButton()->click();
  EXPECT_EQ(ui.messages(), std::vector<std::string>{gbk(u8"请在先列表中选择一个游戏.")});
  // Rejected is also the result a QDialog starts with, so this shows that the click did not accept
  // the dialog, not that it closed it.
  EXPECT_EQ(dialog.result(), QDialog::Rejected);

  dialog.show();
  // Choosing a row swaps the picture for the description. isHidden() reports whether the widget
  // itself was hidden, whatever the state of its parents.
  dialog.siteList()->setCurrentRow(0);
  EXPECT_TRUE(dialog.picture()->isHidden());
  EXPECT_FALSE(dialog.description()->isHidden());
  EXPECT_EQ(dialog.description()->toPlainText(), QStringLiteral(u"Ulmaren\n本游戏暂时没有介绍"));
  // The tick has to travel from the list item to the model before entering, since the section is
  // missing and the stored value alone would give 0.
  dialog.siteList()->item(0)->setCheckState(Qt::Checked);
  dialog.enterButton()->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(site.name.str(), "Ulmaren");
  EXPECT_EQ(site.address.str(), "127.0.0.1:6716");
  EXPECT_EQ(site.title.str(), "Ulmaren");
  EXPECT_EQ(site.idPrompt.str(), gbk(u8"您的英文名字(新玩家可以选择一喜欢的名字)："));
  EXPECT_EQ(site.protocolSupport, 1);
}

TEST_F(SiteDialogsTest, ATickedSiteUntickedBeforeEnteringIsTakenWithoutTheProtocol) {
  write(gbk(u8"[mud]\r\nmud0=书剑;h:1\r\n[书剑]\r\nsupport=支持\r\nintro=一行\\r\\n两行\r\n"));
  SiteSelectModel model(ini, ui);
  SiteRecord site;
  SiteSelectDialog dialog(model, site);
  ASSERT_EQ(dialog.siteList()->item(0)->checkState(), Qt::Checked);
  dialog.siteList()->setCurrentRow(0);
  EXPECT_EQ(dialog.description()->toPlainText(), QStringLiteral(u"书剑\n一行\n两行"));
  dialog.siteList()->item(0)->setCheckState(Qt::Unchecked);
  // Calls the step directly instead of clicking the button. The tick was removed after the row was
  // chosen, so the model has to follow later changes as well.
  dialog.tryEnter();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(site.name.str(), gbk(u8"书剑"));
  EXPECT_EQ(site.protocolSupport, 0);
}

TEST_F(SiteDialogsTest, TheEditorsTitleListAndButtons) {
  write("[mud]\r\nmudnum=2\r\nmud0=Alpha;a:1\r\nmud1=Beta;b:2\r\n[Alpha]\r\nSavePwd=1\r\n");
  SiteEditorModel model(ini, ui);
  SiteEditorDialog dialog(model);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral(u"站点编辑器 共有 2 个站  "));
  QTreeWidget* list = dialog.siteList();
  ASSERT_EQ(list->topLevelItemCount(), 2);
  EXPECT_EQ(list->headerItem()->text(1), QStringLiteral(u"Velko支持"));
  EXPECT_EQ(list->columnWidth(2), 100);
  EXPECT_EQ(list->topLevelItem(0)->text(6), QStringLiteral(u"是"));
  EXPECT_EQ(list->topLevelItem(1)->text(6), QStringLiteral(u"否"));
  EXPECT_EQ(list->headerItem()->text(8), QStringLiteral(u"编码"));
  EXPECT_EQ(list->topLevelItem(0)->text(8), QStringLiteral("GBK"));

  int runs = 0;
  // Takes the place of the modal add dialog, which would wait for a user. It gets the model the
  // editor prepared, fills it and returns whether it was accepted; runs counts how often the
  // editor asked for it.
  dialog.runAddDialog = [&](AddSiteModel& add) {
    ++runs;
    add.loadExample();
    return add.confirm();
  };
  dialog.modifyButton()->click();
  // With no row chosen the editor stops at the message and never opens the nested dialog.
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(ui.messages(), std::vector<std::string>{gbk(u8"请先选择要修改的站点!")});

  dialog.addButton()->click();
  EXPECT_EQ(runs, 1);
  ASSERT_EQ(list->topLevelItemCount(), 3);
  EXPECT_EQ(list->topLevelItem(2)->text(0), QStringLiteral("Ulmaren"));
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral(u"站点编辑器 共有 3 个站 未保存"));

  // The current row of the widget must reach the model, because deleting works on the model's
  // selected row.
  list->setCurrentItem(list->topLevelItem(0));
  ui.messageAnswers = {MessageResult::Yes};
  dialog.deleteButton()->click();
  EXPECT_EQ(list->topLevelItemCount(), 2);

  // By now the list holds Beta and Ulmaren, so mudnum is 2 again and the new site is written as
  // mud1 over Beta's old place. Alpha's section is still in the file.
  dialog.saveButton()->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_NE(text().find("mudnum=2"), std::string::npos);
  EXPECT_NE(text().find("mud1=Ulmaren;127.0.0.1:6716"), std::string::npos);
  EXPECT_NE(text().find("[Alpha]"), std::string::npos);
}

TEST_F(SiteDialogsTest, ClosingTheEditorWithChangesAsks) {
  SiteEditorModel model(ini, ui);
  SiteEditorDialog dialog(model);
  dialog.siteList()->setCurrentItem(dialog.siteList()->topLevelItem(0));
  // The answers are used in order: Yes confirms the deletion, and No declines to save on closing.
  ui.messageAnswers = {MessageResult::Yes, MessageResult::No};
  dialog.deleteButton()->click();
  dialog.closeButton()->click();
  EXPECT_EQ(ui.calls.back().text, gbk(u8"站点已经被修改过,是否要保存?"));
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  // The deleted row was the example shown for a missing file, so declining to save must leave no
  // file behind.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "mud.dat"));
}

TEST_F(SiteDialogsTest, TheAddSiteDialogsButtonsAndChecks) {
  AddSiteModel model(ui, AddSiteModel::Mode::Add, {"Alpha"});
  AddSiteDialog dialog(model);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral(u"增加站点"));
  EXPECT_FALSE(dialog.exampleButton()->isHidden());
  // Support is empty in a new site, and that turns the frame spin boxes off while they still show
  // their defaults.
  EXPECT_FALSE(dialog.frameStartSpin()->isEnabled());
  EXPECT_EQ(dialog.frameStartSpin()->value(), 25);
  EXPECT_EQ(dialog.frameEndSpin()->value(), 26);

  dialog.exampleButton()->click();
  EXPECT_EQ(dialog.nameEdit()->text(), QStringLiteral("Ulmaren"));
  EXPECT_EQ(dialog.supportEdit()->text(), QStringLiteral(u"支持"));
  EXPECT_EQ(dialog.addressEdit()->text(), QStringLiteral("127.0.0.1:6716"));
  EXPECT_TRUE(dialog.frameStartSpin()->isEnabled());
  EXPECT_GE(dialog.introEdit()->toPlainText().count(QLatin1Char('\n')), 2);
  // "0" counts as no support, so the spin boxes go off again. setText emits textChanged but not
  // textEdited, so a dialog listening only to the second would miss this change.
  dialog.supportEdit()->setText(QStringLiteral("0"));
  EXPECT_FALSE(dialog.frameEndSpin()->isEnabled());

  dialog.savePasswordBox()->setChecked(true);
  // Set away from 25 so that the check after clearing proves a reset; the ticked box above must
  // survive the same click.
  dialog.frameStartSpin()->setValue(30);
  dialog.clearButton()->click();
  for (QLineEdit* e : {dialog.nameEdit(), dialog.supportEdit(), dialog.addressEdit(), dialog.titleEdit(),
                       dialog.idPromptEdit(), dialog.passwordPromptEdit()})
    EXPECT_TRUE(e->text().isEmpty());
  EXPECT_TRUE(dialog.introEdit()->toPlainText().isEmpty());
  EXPECT_EQ(dialog.frameStartSpin()->value(), 25);
  EXPECT_TRUE(dialog.savePasswordBox()->isChecked());

  dialog.okButton()->click();
  EXPECT_EQ(ui.messages(), std::vector<std::string>{gbk(u8"游戏名、服务器地址、游戏标题不可以为空!")});
  EXPECT_EQ(dialog.result(), QDialog::Rejected);

  dialog.nameEdit()->setText(QStringLiteral(u" 新站 "));
  dialog.addressEdit()->setText(QStringLiteral("n.example:23"));
  // Twenty characters are within a limit of 39 if characters are counted, but they take 40 bytes
  // in GBK, so the check has to be made on the converted text.
  dialog.titleEdit()->setText(QString(20, QChar(u'长')));  // 40 bytes in GBK
  dialog.okButton()->click();
  // Messages add up over the test: one for the empty fields and one for the long title. The dialog
  // stays open for another try after each.
  EXPECT_EQ(ui.messages().size(), 2u);
  EXPECT_EQ(dialog.result(), QDialog::Rejected);

  dialog.titleEdit()->setText(QStringLiteral(u"新站"));
  dialog.introEdit()->setPlainText(QStringLiteral(u"第一行\n第二行"));
  dialog.okButton()->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // The name was typed with a space on each side; the accepted model holds it trimmed and in GBK.
  EXPECT_EQ(model.fields().name, gbk(u8"新站"));
  // The editor widget separates lines with "\n"; the model gets "\r\n", the break that EncodeIntro
  // and DecodeIntro carry through unchanged.
  EXPECT_EQ(model.fields().intro, gbk(u8"第一行") + "\r\n" + gbk(u8"第二行"));
  EXPECT_TRUE(model.fields().savePassword);
}

TEST_F(SiteDialogsTest, ModifyModeHasNoExampleButtonAndShowsTheEncoding) {
  SiteEntry site = ExampleSite();
  site.encoding = SiteEncoding::Utf8;
  site.tls = true;
  AddSiteModel model(ui, AddSiteModel::Mode::Modify, {}, site);
  AddSiteDialog dialog(model);
  EXPECT_TRUE(dialog.exampleButton()->isHidden());
  EXPECT_EQ(dialog.titleEdit()->text(), QStringLiteral("Ulmaren"));
  EXPECT_EQ(dialog.encodingBox()->currentText(), QStringLiteral("UTF-8"));
  EXPECT_TRUE(dialog.tlsBox()->isChecked());
  dialog.clearButton()->click();  // the choice is no text field: it stays
  EXPECT_EQ(dialog.encodingBox()->currentText(), QStringLiteral("UTF-8"));
  // Clearing emptied the name, address and title, which may not be empty, so they are filled in
  // again before OK can succeed.
  dialog.nameEdit()->setText(QStringLiteral("U"));
  dialog.addressEdit()->setText(QStringLiteral("u:1"));
  dialog.titleEdit()->setText(QStringLiteral("U"));
  dialog.okButton()->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(model.fields().encoding, SiteEncoding::Utf8);
  EXPECT_TRUE(model.fields().tls);

  // Feeds the accepted fields into a second dialog to check the way back, from UTF-8 to GBK and
  // from TLS on to off.
  AddSiteModel again(ui, AddSiteModel::Mode::Modify, {}, model.fields());
  AddSiteDialog second(again);
  second.encodingBox()->setCurrentText(QStringLiteral("GBK"));
  second.tlsBox()->setChecked(false);
  second.okButton()->click();
  EXPECT_EQ(again.fields().encoding, SiteEncoding::Gbk);
  EXPECT_FALSE(again.fields().tls);
}

// What the server said about itself shows read only under the introduction,
// and only when there is something; the fields it cannot change stay.
TEST_F(SiteDialogsTest, ModifyModeShowsTheServersOwnDescription) {
  AddSiteModel plain(ui, AddSiteModel::Mode::Modify, {}, ExampleSite());
  AddSiteDialog without(plain);
  // The box is looked up by its object name, and a null result means that the dialog never created
  // it.
  EXPECT_EQ(without.findChild<QPlainTextEdit*>(QStringLiteral("serverInfo")), nullptr);

  AddSiteModel model(ui, AddSiteModel::Mode::Modify, {}, ExampleSite());
  // Set before the dialog is constructed, as the box is there only when the model has text to
  // show.
  model.setServerInfo(gbk(u8"NAME: 乌尔马伦") + "\r\nPLAYERS: 2");
  AddSiteDialog dialog(model);
  auto* info = dialog.findChild<QPlainTextEdit*>(QStringLiteral("serverInfo"));
  // ASSERT ends the test here if the box is absent, so the lines below never use a null pointer.
  ASSERT_NE(info, nullptr);
  EXPECT_TRUE(info->isReadOnly());
  EXPECT_EQ(info->toPlainText(), QStringLiteral(u"NAME: 乌尔马伦\nPLAYERS: 2"));
  dialog.okButton()->click();
  EXPECT_EQ(model.fields().intro, ExampleSite().intro) << "the introduction is the player's own";
}

}  // namespace
}  // namespace velko
