#!/usr/bin/env bash
# Builds Pyx Dudor with its tests and runs every test offscreen; then builds the tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer and runs them there, and runs the fuzz targets
# for about a minute (scripts/fuzz.sh).
#   PYX_BUILD_DIR       the normal build (default build)
#   PYX_ASAN_BUILD_DIR  the sanitizer build (default build-asan)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
export QT_QPA_PLATFORM=offscreen

build="${PYX_BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)"
(cd "$build" && ctest --output-on-failure --no-tests=error -j"$(nproc)")

# The sanitizer build, optimised lightly so that it builds fast and its reports point at the right
# lines. Any report ends the test program with a failure: ASan aborts at its first error, UBSan
# halts (the build does not let it recover), and LeakSanitizer fails a program that leaks at exit.
asan="${PYX_ASAN_BUILD_DIR:-$root/build-asan}"
cmake -S "$root" -B "$asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPYX_SANITIZE=ON \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g -DNDEBUG" >/dev/null
cmake --build "$asan" -j"$(nproc)"
(
  export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
  export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
  cd "$asan" && ctest --output-on-failure --no-tests=error -j"$(nproc)"
)

"$root/scripts/fuzz.sh"
