#pragma once
// A program folder for the Scripting.FileSystemObject tests, in a temporary
// folder of its own with a folder "outside" beside it that no script may
// reach:
//   program/data/in.txt ("line1\r\nline2"), program/data/b.log ("bb"),
//   program/data/deep/x.txt ("x"), outside/secret.txt ("secret").

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <initializer_list>
#include <string>

namespace velko::test {

class FsoTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::filesystem::path program() const { return m_root / "program"; }
  static void put(const std::filesystem::path& p, const std::string& text);
  static std::string text(const std::filesystem::path& p);
  // What the script prints (UTF-8), with fso already made; "FAILED: ..." when it stops.
  std::string run(const std::string& body);
  // The error number each line gives, one per line.
  std::string errors(std::initializer_list<const char*> lines);
  // How many entries a folder outside the program folder holds.
  static std::size_t entries(const std::filesystem::path& dir);
  // A local date and time (month 1-12) as the system's time.
  static std::time_t localTime(int year, int month, int day, int hour, int minute, int second);

  std::filesystem::path m_root;
};

}  // namespace velko::test
