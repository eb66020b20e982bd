#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ (clang, libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# and runs each from its seed corpus in fuzz/corpus/<target>/ for a bounded time. Stops at the first
# broken property, crash, leak or hang; the input that did it is kept in <build>/artifacts/.
#   PYX_FUZZ_BUILD_DIR  build folder (default build-fuzz)
#   PYX_FUZZ_SECONDS    seconds for each target (default 12)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${PYX_FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${PYX_FUZZ_SECONDS:-12}"

"$root/scripts/deps.sh"
cmake -S "$root/fuzz" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:symbolize=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
mkdir -p "$build/artifacts"
for seeds in "$root"/fuzz/corpus/*/; do
  target="$(basename "$seeds")"
  # New inputs go to a scratch folder; the seeds in the repository are only read.
  work="$build/run/$target"
  rm -rf "$work"
  mkdir -p "$work"
  log="$build/run/$target.log"
  if ! "$build/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
       -artifact_prefix="$build/artifacts/$target-" "$work" "$seeds" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "FAIL $target: see $log and $build/artifacts/" >&2
    exit 1
  fi
  echo "ok   $target: $(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "$log")"
done
