#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. ctest's summary is the last word.
#   scripts/test.sh              the plain build in build/ (what CI runs)
#   scripts/test.sh --sanitize   build-asan/: the whole suite under AddressSanitizer and
#                                UndefinedBehaviorSanitizer; build-tsan/: the sender, session
#                                and end-to-end tests under ThreadSanitizer
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
mkdir -p /tmp/velko-xdg-runtime && chmod 700 /tmp/velko-xdg-runtime
export XDG_RUNTIME_DIR=/tmp/velko-xdg-runtime
jobs="$(nproc 2>/dev/null || echo 2)"

if [ "${1:-}" != "--sanitize" ]; then
  scripts/build.sh
  cd build
  ctest --output-on-failure -j"$jobs" --timeout 300
  exit
fi

launcher=()
if command -v ccache >/dev/null 2>&1; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
suppressions="$PWD/scripts/sanitizers"
sanitized_build() {
  cmake -S . -B "$1" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELKO_SANITIZE="$2" -DVELKO_BUILD_BENCH=OFF \
    "${launcher[@]}" >/dev/null
  cmake --build "$1" -j"$jobs"
}

# Any report fails the test that caused it: UBSan aborts (-fno-sanitize-recover),
# ASan and LSan exit non-zero, TSan exits non-zero at the end of the program.
export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$suppressions/lsan.supp:print_suppressions=0"
export TSAN_OPTIONS="suppressions=$suppressions/tsan.supp:halt_on_error=0:exitcode=66:second_deadlock_stack=1"

sanitized_build build-asan address
(cd build-asan && ctest --output-on-failure -j"$jobs" --timeout 900)

sanitized_build build-tsan thread
# The tests with threads of our own: the command sender's worker, the session and
# its name lookups, and the end-to-end tests (whose suites are read from the program).
e2e_suites="$(QT_QPA_PLATFORM=offscreen build-tsan/tests/e2e/test_e2e --gtest_list_tests 2>/dev/null |
  grep -v '^ ' | grep '\.$' | tr -d '.' | paste -sd'|')"
tsan_regex="^(Sender|([A-Za-z0-9]+/)?(Session[A-Za-z0-9]*|Utf8SessionTest|NameLookup[A-Za-z]*|HintCases|PartialLines|PasswordModeResets)|${e2e_suites})\."
(cd build-tsan && ctest --output-on-failure -j"$jobs" --timeout 900 -R "$tsan_regex")
