#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan) and runs each for SECONDS.
#   fuzz/run.sh SECONDS [TARGET...]
# Exits non-zero when a target finds a crash, a leak or undefined behaviour.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
top="$(dirname "$here")"
seconds="${1:-60}"; shift || true
build="${FUZZ_BUILD_DIR:-$top/build-fuzz}"
if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$top" -B "$build" -G Ninja -DPLENARIX_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" >/dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for t in "$build"/bin/fuzz_*; do [ -x "$t" ] && targets+=("$(basename "$t")"); done
fi
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
status=0
for t in "${targets[@]}"; do
  corpus="$build/corpus/$t"; mkdir -p "$corpus"
  seeds=(); [ -d "$here/corpus/$t" ] && seeds=("$here/corpus/$t")
  # The script tests double as seeds for the script fuzzer (libFuzzer reads folders recursively).
  [ "$t" = fuzz_script ] && [ -d "$top/tests/script/vbs" ] && seeds+=("$top/tests/script/vbs")
  echo "fuzz: $t for ${seconds}s"
  if ! "$build/bin/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=0 \
        -artifact_prefix="$build/" "$corpus" "${seeds[@]}" >"$build/$t.log" 2>&1; then
    echo "fuzz: $t FAILED"; tail -n 40 "$build/$t.log"; status=1
  fi
done
[ $status -eq 0 ] && echo "fuzz: ${#targets[@]} passed, 0 failed"
exit $status
