// Runs a .vbs file through the script engine a few times and prints the
// median CPU milliseconds of a run (parse included), for
// scripts/bench_scripts.sh. Usage: bench_run_vbs file.vbs [runs]
#include <algorithm>
#include <ctime>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "automation/script/script_engine.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: bench_run_vbs file.vbs [runs]\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << "cannot read " << argv[1] << "\n";
    return 2;
  }
  std::ostringstream text;
  text << in.rdbuf();
  const std::string source = text.str();
  const int runs = argc > 2 ? std::max(1, std::stoi(argv[2])) : 3;

  velko::script::ScriptEnvironment env;
  std::vector<double> times;
  for (int r = 0; r < runs; ++r) {
    velko::script::ScriptEngine engine(env);
    std::clock_t start = std::clock();
    bool ok = engine.run(source);
    std::clock_t end = std::clock();
    if (!ok) {
      std::cerr << velko::script::formatFailure(*engine.lastFailure()) << "\n";
      return 1;
    }
    times.push_back(1000.0 * static_cast<double>(end - start) / CLOCKS_PER_SEC);
  }
  std::sort(times.begin(), times.end());
  std::cout.setf(std::ios::fixed);
  std::cout.precision(1);
  std::cout << times[times.size() / 2] << "\n";
  return 0;
}
