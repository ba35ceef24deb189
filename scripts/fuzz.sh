#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/fuzz_*.cpp) with clang in their own build folder and runs
# each one for a while, starting from its seed corpus in fuzz/corpus/<name>/ (the target name
# with or without its "fuzz_" prefix).
#
# Usage: scripts/fuzz.sh [SECONDS] [TARGET...]
#   SECONDS  how long each fuzzer runs (default 120)
#   TARGET   fuzzer names such as fuzz_appledouble (default: every fuzz/fuzz_*.cpp)
# Inputs found along the way go to build-fuzz/corpus/<target>/ (never into the source tree);
# crashing inputs to build-fuzz/artifacts/<target>/. Exits non-zero when any fuzzer failed.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VELQUIN_FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${1:-120}"
[ $# -gt 0 ] && shift

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in "$root"/fuzz/fuzz_*.cpp; do
    [ -e "$source" ] || continue
    name="$(basename "$source" .cpp)"
    targets+=("$name")
  done
fi
if [ ${#targets[@]} -eq 0 ]; then
  echo "no fuzzers found in $root/fuzz" >&2
  exit 1
fi

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELQUIN_BUILD_FUZZERS=ON -DVELQUIN_BUILD_TESTS=OFF -DVELQUIN_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target "${targets[@]}" -j2

failed=()
for name in "${targets[@]}"; do
  work="$build/corpus/$name"
  artifacts="$build/artifacts/$name"
  mkdir -p "$work" "$artifacts"
  corpora=("$work")
  for seeds in "$root/fuzz/corpus/$name" "$root/fuzz/corpus/${name#fuzz_}"; do
    if [ -d "$seeds" ]; then
      corpora+=("$seeds")
      break
    fi
  done
  echo "== $name: ${seconds}s, seeds: ${corpora[*]:1}"
  if ! "$build/fuzz/$name" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$artifacts/" "${corpora[@]}"; then
    failed+=("$name")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "failed: ${failed[*]} (inputs in $build/artifacts/)" >&2
  exit 1
fi
echo "all fuzzers ran clean: ${targets[*]}"
