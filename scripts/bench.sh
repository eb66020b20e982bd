#!/usr/bin/env bash
# Builds the benchmark program and prints every figure beside its baseline: scripts/bench.sh [FILTER]
# FILTER runs only the figures whose name contains it (for example "open" or "gutter").
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
build="${PYX_BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target pyx-bench -j"$(nproc)"
exec "$build/pyx-bench" "$@"
