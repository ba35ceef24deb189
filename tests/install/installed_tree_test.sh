#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR and checks what landed as a desktop would use
# it: every file in place, the desktop entries and the AppStream metainfo valid, every Icon=
# and Exec= resolving inside the installed tree, and the installed programs starting from
# there with nothing but a temporary home.
#
# Usage: installed_tree_test.sh BUILD_DIR PREFIX
set -uo pipefail
build="$1"
prefix="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
dest="$work/dest"
root="$dest$prefix"
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

if ! DESTDIR="$dest" cmake --install "$build" >"$work/install.log" 2>&1; then
  cat "$work/install.log"
  echo "FAIL: cmake --install"
  exit 1
fi

# Everything the programs, the desktop and the service manager need.
expected_files=(
  "$root/bin/velquin-editor" "$root/bin/velquin-menu" "$root/bin/wakedaemon"
  "$root/libexec/wakedaemon/waker"
  "$root/lib/systemd/system/wakedaemon.service"
  "$root/share/applications/org.velquin.Editor.desktop"
  "$root/share/applications/org.velquin.Menu.desktop"
  "$dest/etc/xdg/autostart/org.velquin.Menu.desktop"
  "$root/share/metainfo/org.velquin.Editor.metainfo.xml"
  "$root/share/metainfo/org.velquin.Menu.metainfo.xml"
  "$root/share/metainfo/org.velquin.WakeDaemon.metainfo.xml"
  "$root/share/man/man1/velquin-editor.1.gz" "$root/share/man/man1/velquin-menu.1.gz"
  "$root/share/man/man8/wakedaemon.8.gz"
)
for file in "${expected_files[@]}"; do
  [ -f "$file" ] || fail "not installed: ${file#"$dest"}"
done
for program in bin/velquin-editor bin/velquin-menu bin/wakedaemon libexec/wakedaemon/waker; do
  [ -x "$root/$program" ] || fail "not executable: $prefix/$program"
done

# The installed programs must not point back into the build tree.
for program in velquin-editor velquin-menu wakedaemon; do
  if readelf -d "$root/bin/$program" | grep -E 'RPATH|RUNPATH' | grep -qF "$build"; then
    fail "$program keeps a library path into the build tree"
  fi
done

# The unit starts the installed daemon.
grep -qx "ExecStart=$prefix/bin/wakedaemon" "$root/lib/systemd/system/wakedaemon.service" ||
  fail "wakedaemon.service does not start $prefix/bin/wakedaemon"

# Width and height of a PNG, from its header.
png_size() {
  od -An -tu1 -j16 -N8 "$1" | awk '{ print $3 * 256 + $4 "x" $7 * 256 + $8 }'
}

desktop_value() {
  sed -n "s/^$2=//p" "$1" | head -n1
}

for entry in "$root"/share/applications/*.desktop "$dest"/etc/xdg/autostart/*.desktop; do
  [ -f "$entry" ] || continue
  name="${entry#"$dest"}"
  desktop-file-validate "$entry" || fail "desktop-file-validate: $name"
  for lang in fr de; do
    grep -q "^Name\[$lang\]=" "$entry" || fail "$name has no Name[$lang]"
    grep -q "^Comment\[$lang\]=" "$entry" || fail "$name has no Comment[$lang]"
  done
  exec_name="$(desktop_value "$entry" Exec | cut -d' ' -f1)"
  [ -x "$root/bin/$exec_name" ] || fail "$name: Exec=$exec_name is not an installed program"
  icon="$(desktop_value "$entry" Icon)"
  [ -f "$root/share/icons/hicolor/scalable/apps/$icon.svg" ] ||
    fail "$name: Icon=$icon has no scalable icon in hicolor"
  for size in 16 22 24 32 48 64 128 256; do
    png="$root/share/icons/hicolor/${size}x${size}/apps/$icon.png"
    if [ ! -f "$png" ]; then
      fail "$name: Icon=$icon has no ${size}x${size} PNG"
    elif [ "$(png_size "$png")" != "${size}x${size}" ]; then
      fail "$name: ${size}x${size}/apps/$icon.png is $(png_size "$png")"
    fi
  done
done

# The autostart entry is the menu's own entry, so a user's entry of that name overrides it.
cmp -s "$root/share/applications/org.velquin.Menu.desktop" \
  "$dest/etc/xdg/autostart/org.velquin.Menu.desktop" ||
  fail "the autostart entry differs from the menu's desktop entry"

for metainfo in "$root"/share/metainfo/*.xml; do
  appstreamcli validate --no-net --explain "$metainfo" >"$work/appstream.log" 2>&1 || {
    cat "$work/appstream.log"
    fail "appstreamcli validate: ${metainfo#"$dest"}"
  }
done
# Across files: each metainfo's launchable desktop entry is installed beside it. The tree
# check reads <root>/usr/share, so the prefix is shown to it as /usr.
mkdir -p "$work/tree"
ln -s "$root" "$work/tree/usr"
appstreamcli validate-tree --no-net "$work/tree" >"$work/appstream-tree.log" 2>&1 || {
  cat "$work/appstream-tree.log"
  fail "appstreamcli validate-tree"
}

# The installed programs start from the installed tree alone, in a home of their own and on a
# private session bus.
session="$work/session"
mkdir -p "$session/home" "$session/config" "$session/data" "$session/cache" "$session/runtime"
chmod 700 "$session/runtime"
cat >"$work/start.sh" <<'SCRIPT'
#!/usr/bin/env bash
# Runs inside dbus-run-session: $1 is the installed bin folder, $2 where to write logs.
set -u
bin="$1"
logs="$2"
status=0
"$bin/velquin-menu" >"$logs/menu.log" 2>&1 &
menu=$!
"$bin/velquin-editor" >"$logs/editor.log" 2>&1 &
editor=$!
owned=no
for _ in $(seq 100); do
  if dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
      org.freedesktop.DBus.NameHasOwner string:org.velquin.Menu 2>/dev/null |
      grep -q 'boolean true'; then
    owned=yes
    break
  fi
  kill -0 "$menu" 2>/dev/null || break
  sleep 0.1
done
if [ "$owned" != yes ]; then
  echo "FAIL: the installed velquin-menu did not take its bus name org.velquin.Menu"
  status=1
fi
# The editor ends at once when its interface cannot be loaded; give it time to get that far.
sleep 2
if ! kill -0 "$editor" 2>/dev/null; then
  wait "$editor"
  echo "FAIL: the installed velquin-editor ended by itself (exit $?)"
  status=1
fi
kill "$editor" "$menu" 2>/dev/null
wait "$editor" "$menu" 2>/dev/null
exit $status
SCRIPT
if ! env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen \
    HOME="$session/home" XDG_CONFIG_HOME="$session/config" XDG_DATA_HOME="$session/data" \
    XDG_CACHE_HOME="$session/cache" XDG_RUNTIME_DIR="$session/runtime" \
    dbus-run-session -- bash "$work/start.sh" "$root/bin" "$work"; then
  for log in "$work/menu.log" "$work/editor.log"; do
    echo "--- ${log##*/}"
    cat "$log"
  done
  fail "the installed programs did not start"
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "installed tree under $prefix: all checks passed"
