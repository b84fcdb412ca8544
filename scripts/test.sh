#!/usr/bin/env bash
# Sets up, builds and runs every test with ctest (widgets offscreen).
#   scripts/test.sh [--sanitize] [CTEST ARGS...]
# --sanitize builds the whole program, its tests and the fuzz targets with clang, AddressSanitizer
# and UBSan into build-san (or $SAN_BUILD_DIR) and runs the tests there, a short fuzz run included.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
if [ "${1:-}" = "--sanitize" ]; then
  shift
  build="${SAN_BUILD_DIR:-build-san}"
  if [ ! -f "$build/build.ninja" ]; then
    # A debug configuration, so that every Q_ASSERT is checked, optimised enough to keep the
    # widget tests and the short fuzz run quick.
    CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
      -DCMAKE_C_FLAGS_DEBUG="-O1 -g" -DPLENARIX_SANITIZE=ON >/dev/null
  fi
  cmake --build "$build"
  # Leaks inside the platform libraries (fontconfig, the offscreen plugin) are not ours to report.
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=0"
  export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
else
  bash scripts/build.sh
  build="${BUILD_DIR:-build}"
fi
export QT_QPA_PLATFORM=offscreen
cd "$build"
ctest --output-on-failure -j2 "$@"
