#!/usr/bin/env bash
# Builds Velquin and starts Velquin Menu (in the tray) and Velquin Editor.
# The menu keeps running after the editor quits; stop it with `pkill velquin-menu`.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VELQUIN_BUILD_DIR:-$root/build}"
bash "$root/scripts/build.sh"
if [ -x "$build/menu/velquin-menu" ] && ! pgrep -x velquin-menu >/dev/null; then
  "$build/menu/velquin-menu" &
fi
if [ -x "$build/editor/velquin-editor" ]; then
  exec "$build/editor/velquin-editor"
fi
