#!/usr/bin/env bash
# Builds Velquin and starts Velquin Menu (in the tray) and Velquin Editor.
# The menu keeps running after the editor quits; stop it with `pkill velquin-menu`.
#
#   bash scripts/run.sh          in a desktop session (X11 or Wayland)
#   bash scripts/run.sh --demo   anywhere: both programs on a virtual X server, with a tray of
#                                our own, screenshots written to build/demo/ (or
#                                $VELQUIN_DEMO_DIR), then everything it started is stopped
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VELQUIN_BUILD_DIR:-$root/build}"

case "${1:-}" in
  --demo) exec bash "$root/scripts/demo.sh" ;;
  "") ;;
  *) echo "usage: scripts/run.sh [--demo]" >&2; exit 2 ;;
esac

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run.sh: Velquin needs a graphical session (DISPLAY or WAYLAND_DISPLAY is not set);" \
    "run it from a desktop session, or try 'bash scripts/run.sh --demo'" >&2
  exit 1
fi

bash "$root/scripts/build.sh"
if [ -x "$build/menu/velquin-menu" ] && ! pgrep -x velquin-menu >/dev/null; then
  "$build/menu/velquin-menu" &
fi
if [ -x "$build/editor/velquin-editor" ]; then
  exec "$build/editor/velquin-editor"
fi
