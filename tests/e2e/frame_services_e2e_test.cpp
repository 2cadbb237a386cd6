// The program's own files on a run of the whole client: what is missing in
// the program folder is written from the copies built into the program, the
// player's own files stay as they are, the skin in use dresses the frame from
// the start, and the appearance submenu lists the skins folder.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <fstream>
#include <iterator>

#include "e2e/running_client.h"
#include "e2e/scripted_server.h"
#include "shell/ui/main_frame.h"
#include "support/temp_dir.h"

namespace velko::e2e {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(FrameServices, ShippedFilesFillTheGapsAndThePlayersSkinDressesTheFrame) {
  test::TempDir dir;
  const std::string own = "QMenuBar { color: #123456; }";
  fs::create_directories(dir.path() / "Skins");
  std::ofstream(dir.path() / "Skins" / "Zhelezo.skn") << own;
  ScriptedServer server;
  {
    RunningClient client(dir.path(), server.address(), LoginAnswer{});
    ASSERT_TRUE(client.startAndConnect(server));

    EXPECT_EQ(readFile(dir.path() / "Skins" / "Zhelezo.skn"), own);
    EXPECT_NE(readFile(dir.path() / "Skins" / "Serebro.skn").find("QMainWindow"), std::string::npos);
    EXPECT_NE(readFile(dir.path() / "help" / "help.htm").find("<html"), std::string::npos);
    EXPECT_FALSE(readFile(dir.path() / "readme.txt").empty());
    // The default skin is Zhelezo: here the player's own version of it.
    EXPECT_EQ(qApp->styleSheet().toStdString(), own);

    QAction* serebro = client.app().frame()->findChild<QAction*>(QStringLiteral("skin1725"));
    ASSERT_NE(serebro, nullptr);
    EXPECT_EQ(serebro->text(), QStringLiteral("Serebro"));
    serebro->trigger();
    EXPECT_NE(qApp->styleSheet().indexOf(QStringLiteral("Serebro")), -1);
    EXPECT_TRUE(client.app().frame()->action(MenuKey::Help)->isEnabled());
    EXPECT_EQ(client.unexpectedDialogs(), std::vector<std::string>{});
  }
  qApp->setStyleSheet(QString());
}

}  // namespace
}  // namespace velko::e2e
