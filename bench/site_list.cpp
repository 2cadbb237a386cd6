// Reading the site list "mud.dat" of 1,000, 5,000 and 20,000 sites, each with
// its own section, as the selection dialog reads it.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/ini_file.h"
#include "sites/site_list.h"

namespace {

std::filesystem::path writeSiteList(int sites) {
  const auto folder = std::filesystem::temp_directory_path() / ("velko-bench-sites-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const auto file = folder / ("mud" + std::to_string(sites) + ".dat");
  std::ofstream out(file, std::ios::binary);
  out << "[mud]\r\nmudnum=" << sites << "\r\n";
  for (int i = 0; i < sites; ++i) out << "mud" << i << "=site" << i << ";10.0." << i % 256 << ".1:" << 4000 + i << "\r\n";
  for (int i = 0; i < sites; ++i) {
    // The intro's line break is written as backslash letters, so the value stays on one line.
    out << "[site" << i << "]\r\nsupport=0\r\ntitle=t" << i << "\r\nin_id=name:\r\nin_pwd=password:\r\n"
        << "intro=one\\r\\ntwo\r\ncmd_sprb=25\r\ncmd_spre=26\r\nSavePwd=1\r\nAutoStart=0\r\nencoding=GBK\r\n";
  }
  return file;
}

void BM_ReadSiteList(benchmark::State& state) {
  const int sites = static_cast<int>(state.range(0));
  // Writing the file and making the two objects come before the loop, so only read() is timed.
  const std::filesystem::path file = writeSiteList(sites);
  velko::IniFile ini(file);
  velko::SiteList list(ini);
  for (auto _ : state) {
    auto read = list.read(velko::SiteListView::Selection);
    if (static_cast<int>(read.size()) != sites) state.SkipWithError("wrong number of sites");
    benchmark::DoNotOptimize(read);
  }
  // Removes the whole folder; the next run's writeSiteList makes it again.
  std::filesystem::remove_all(file.parent_path());
}
BENCHMARK(BM_ReadSiteList)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
