#!/usr/bin/env bash
# Builds Pyx Dudor and starts it, with an optional file to open: scripts/run.sh [FILE]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
build="${PYX_BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target pyx-dudor -j"$(nproc)"
exec "$build/pyx-dudor" "$@"
