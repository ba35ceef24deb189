#!/usr/bin/env bash
# Configures and builds Velquin into ./build (or $VELQUIN_BUILD_DIR).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VELQUIN_BUILD_DIR:-$root/build}"
bash "$root/scripts/install-deps.sh"
launcher=()
if command -v ccache >/dev/null; then
  # Paths below the checkout are hashed relative to it, and the working folder is left out of
  # the hash (it goes into debug information), so clones and worktrees share one cache.
  export CCACHE_BASEDIR="$root"
  export CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${VELQUIN_BUILD_TYPE:-RelWithDebInfo}" \
    "${launcher[@]}"
fi
cmake --build "$build" "$@"
