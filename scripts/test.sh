#!/usr/bin/env bash
# Builds Velquin and runs every test. Tests run offscreen inside a private D-Bus session bus,
# so nothing here needs a desktop or touches the user's own session.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VELQUIN_BUILD_DIR:-$root/build}"
bash "$root/scripts/build.sh"
export QT_QPA_PLATFORM=offscreen
cd "$build"
exec dbus-run-session -- ctest --output-on-failure --timeout 600 -j2 "$@"
