#!/usr/bin/env bash
# Set up, build the programs and every test, and run every test; then build the forms, feed
# and live-loop tests once more under AddressSanitizer and UndefinedBehaviorSanitizer
# (build-san/) and run them: any sanitizer report fails the run. The live-loop lists over a
# thousand stored files are left out there: they time the acts on the lists, which the plain
# build does; under the sanitizer they take minutes and find nothing the others do not.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --build build -j"$(nproc)"
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)" --timeout 600)

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build-san -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPALVEX_SANITIZE=ON "${launcher[@]}" >/dev/null
cmake --build build-san -j"$(nproc)" --target test_forms test_live_loop
# Leaks count too, but for the one of libdbus (Qt's bus connection), which is not ours.
export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
at_scale='ListsAtScale\.[A-Za-z]+/FORM[58]_1000files'
for dir in tests/forms tests/live_loop; do
  QT_QPA_PLATFORM=offscreen ctest --test-dir "build-san/$dir" --output-on-failure -j"$(nproc)" --timeout 600 \
    -E "$at_scale"
done
