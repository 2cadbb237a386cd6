/*
 * Gives each test a fresh folder tree on disk and runs scripts against it with the program folder
 * set to m_root/program. Files are written and read back directly through C++ streams, so a test
 * can check what a script did without going through the script objects.
 */
#include "automation/script/fso_test.h"

#include <fstream>
#include <iterator>

#include "automation/script/script_test_support.h"

namespace velko::test {

namespace fs = std::filesystem;

void FsoTest::SetUp() {
  // The running test's name keeps the trees of different tests apart; the removal below clears
  // what an interrupted run left.
  m_root = fs::path(::testing::TempDir()) /
           ("velko_fso2_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  fs::remove_all(m_root);
  fs::create_directories(m_root / "program" / "data" / "deep");
  fs::create_directories(m_root / "outside");
  put(m_root / "outside" / "secret.txt", "secret");
  put(program() / "data" / "in.txt", "line1\r\nline2");
  put(program() / "data" / "b.log", "bb");
  put(program() / "data" / "deep" / "x.txt", "x");
}

void FsoTest::TearDown() {
  // A folder a test made read-only would keep what it holds.
  std::error_code ec;
  // Links are skipped because fs::permissions follows them and would change the target instead.
  for (fs::recursive_directory_iterator it(m_root, ec), end; !ec && it != end; it.increment(ec))
    if (!it->is_symlink(ec)) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(m_root, ec);
}

void FsoTest::put(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

std::string FsoTest::text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string FsoTest::run(const std::string& body) {
  RunOptions options;
  options.programFolder = program();
  ScriptRun r = runScript("Set fso = CreateObject(\"Scripting.FileSystemObject\")\n" + body, options);
  return r.ok ? r.output : "FAILED: " + r.report;
}

// Err.Clear after each print keeps one line's error from showing as the number of the next.
std::string FsoTest::errors(std::initializer_list<const char*> lines) {
  std::string body = "On Error Resume Next\n";
  for (const char* line : lines) body += std::string(line) + "\nOut.Print Err.Number\nErr.Clear\n";
  return run(body);
}

std::size_t FsoTest::entries(const fs::path& dir) {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++n;
  return n;
}

std::time_t FsoTest::localTime(int year, int month, int day, int hour, int minute, int second) {
  std::tm when{};
  when.tm_year = year - 1900;
  when.tm_mon = month - 1;
  when.tm_mday = day;
  when.tm_hour = hour;
  when.tm_min = minute;
  when.tm_sec = second;
  // A negative value lets mktime work out whether daylight saving time applies on that date.
  when.tm_isdst = -1;
  return std::mktime(&when);
}

}  // namespace velko::test
