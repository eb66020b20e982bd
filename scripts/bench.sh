#!/usr/bin/env bash
# Builds the benchmark program and prints every figure beside its baseline: scripts/bench.sh [FILTER]
# FILTER runs only the figures whose name contains it (for example "open" or "gutter").
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
# The figures beside SciTE need it: asked for by name ("scripts/bench.sh SciTE"), it is installed.
if [[ "${1:-}" == *[Ss][Cc][Ii][Tt][Ee]* ]] && ! command -v SciTE >/dev/null; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends scite
fi
build="${PYX_BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target pyx-bench pyx-dudor -j"$(nproc)"
exec "$build/pyx-bench" "$@"
