#!/usr/bin/env bash
# Configures and builds Velquin into ./build (or $VELQUIN_BUILD_DIR).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VELQUIN_BUILD_DIR:-$root/build}"
bash "$root/scripts/install-deps.sh"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${VELQUIN_BUILD_TYPE:-RelWithDebInfo}"
fi
cmake --build "$build" "$@"
