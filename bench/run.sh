#!/usr/bin/env bash
# Builds and runs the data-layer benchmark: bench/run.sh [work folder] [rows]
# Build tree: build/ (or $OSTRILO_BUILD_DIR), configured as Release when new.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${OSTRILO_BUILD_DIR:-$root/build}
[ -f "$build/build.ninja" ] || cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target DataLayer_bench
work=${1:-$build/bench-work}
rows=${2:-200000}
mkdir -p "$work"
"$build/bench/DataLayer_bench" "$work" "$rows"
