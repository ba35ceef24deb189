#!/usr/bin/env bash
# `bash scripts/run.sh --demo`: shows Velquin on a virtual X server (Xvfb) with a tray of our
# own (tools/tray_host.cpp, a StatusNotifierItem host that reads the menu over DBusMenu) on a
# private session bus, in a home of its own with a few favourites. Opens the menu with two
# submenus and the editor, writes a screenshot of each, and stops everything it started.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VELQUIN_BUILD_DIR:-$root/build}"
out="${VELQUIN_DEMO_DIR:-$build/demo}"

bash "$root/scripts/build.sh" --target velquin-editor velquin-menu velquin-tray-host

work="$(mktemp -d)"
pids=()
stop_all() {
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null || true
  done
  for pid in "${pids[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap stop_all EXIT

wait_for() { # wait_for SECONDS COMMAND...: until COMMAND succeeds
  local tries=$(($1 * 10))
  shift
  while ! "$@"; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.1
  done
}

# A home of its own, with a few favourites to show.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_CACHE_HOME="$work/home/.cache" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
favorites="$XDG_DATA_HOME/velquin/Favorites"
mkdir -p "$favorites/Projects/Photos" "$favorites/Music"
echo "Plan" >"$favorites/Projects/plan.txt"
echo "Notes" >"$favorites/Projects/notes.md"
echo "Report" >"$favorites/report.txt"
echo "Letter" >"$favorites/letter.txt"

# The virtual X server, on the first free display.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
pids+=($!)
wait_for 10 test -s "$work/display" || { echo "demo: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY

# A private session bus.
bus_info="$(dbus-daemon --session --fork --print-address=1 --print-pid=1)"
export DBUS_SESSION_BUS_ADDRESS="$(sed -n 1p <<<"$bus_info")"
pids+=("$(sed -n 2p <<<"$bus_info")")

mkdir -p "$out"
menu_shot="$out/velquin-menu.png"
editor_shot="$out/velquin-editor.png"
rm -f "$menu_shot" "$editor_shot"

# The tray first: Qt looks for a StatusNotifierItem host once, when the menu starts.
"$build/tools/velquin-tray-host" --menu-shot "$menu_shot" \
  --open "Favorites Items" --open "Projects" >"$work/host.out" &
host=$!
pids+=("$host")
wait_for 20 grep -q watching "$work/host.out" || { echo "demo: the tray did not start" >&2; exit 1; }
"$build/menu/velquin-menu" &
pids+=($!)
status=0
wait "$host" || status=$?
if [ "$status" -ne 0 ]; then
  echo "demo: the menu could not be shown (tray exit status $status)" >&2
  exit 1
fi

"$build/editor/velquin-editor" &
pids+=($!)
sleep 3
"$build/tools/velquin-tray-host" --screenshot "$editor_shot"

echo "demo: the menu with Favorites Items > Projects open: $menu_shot"
echo "demo: the editor: $editor_shot"
