#!/usr/bin/env bash
# Manual check that the README's set-up works on a fresh Debian 12 machine, and that the
# Debian packages install, start and go away cleanly there. Not part of CI: it takes a long
# while and needs root.
#
# 1. Makes a minimal Debian 12 root with mmdebstrap (variant minbase, from the package sources
#    apt uses on this machine), clones this checkout's committed HEAD into it and runs the
#    README's test command (bash scripts/test.sh) there inside chroot, then builds the Debian
#    packages there (bash scripts/package.sh).
# 2. Makes a second minimal root, installs those packages with `apt install ./….deb`, starts
#    the installed programs, purges the packages and lists anything left behind.
#
# Usage: scripts/fresh-check.sh [--ccache] [--keep] [--skip-packages | --debs FOLDER]
#   --ccache         bind this machine's ccache folder into the root, so the compile step is
#                    not repeated from nothing (the packages are still installed fresh by the
#                    project's own script)
#   --keep           keep the roots (in $VELQUIN_FRESH_DIR, default /var/tmp/velquin-fresh)
#   --skip-packages  stop after the tests
#   --debs FOLDER    only step 2, with the packages in FOLDER (from scripts/package.sh)
# Installs mmdebstrap itself when it is missing. Exits non-zero when any step fails.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
work="${VELQUIN_FRESH_DIR:-/var/tmp/velquin-fresh}"
use_ccache=no
keep=no
packages=yes
given_debs=""
usage="usage: scripts/fresh-check.sh [--ccache] [--keep] [--skip-packages | --debs FOLDER]"
while [ $# -gt 0 ]; do
  case "$1" in
    --ccache) use_ccache=yes ;;
    --keep) keep=yes ;;
    --skip-packages) packages=no ;;
    --debs)
      [ $# -ge 2 ] || { echo "$usage" >&2; exit 2; }
      [ -d "$2" ] || { echo "fresh-check.sh: no folder $2" >&2; exit 2; }
      given_debs="$(cd "$2" && pwd)"
      shift
      ;;
    *) echo "$usage" >&2; exit 2 ;;
  esac
  shift
done
if [ "$(id -u)" -ne 0 ]; then
  echo "fresh-check.sh makes chroots and mounts: run it as root" >&2
  exit 1
fi
if ! command -v mmdebstrap >/dev/null; then
  DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y -qq \
    --no-install-recommends mmdebstrap
fi
if [ -z "$given_debs" ] && [ -n "$(git -C "$root" status --porcelain --untracked-files=no)" ]; then
  echo "note: uncommitted changes are not part of the check (it clones HEAD)" >&2
fi

started=$(date +%s)
step() { echo "== [$(($(date +%s) - started))s] $*"; }

# The package sources apt uses on this machine. Their Release files may be a dated snapshot,
# so their age is not held against them.
sources=()
for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
  [ -s "$file" ] && sources+=("$file")
done
apt_options=(--aptopt='Acquire::Check-Valid-Until "false"' --aptopt='Acquire::Check-Date "false"')

mounted=()
unmount_all() {
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount "${mounted[i]}" 2>/dev/null || umount -l "${mounted[i]}" 2>/dev/null || true
  done
  mounted=()
}
cleanup() {
  unmount_all
  if [ "$keep" = no ]; then rm -rf --one-file-system "$work"; fi
}
trap cleanup EXIT

mount_into() { # mount_into ROOT: the kernel file systems and a fresh /tmp
  local target="$1" dir
  for dir in proc sys dev dev/pts; do
    mount --bind "/$dir" "$target/$dir"
    mounted+=("$target/$dir")
  done
  mount -t tmpfs tmpfs "$target/tmp"
  mounted+=("$target/tmp")
}

make_root() { # make_root DIR
  rm -rf --one-file-system "$1"
  mmdebstrap --variant=minbase --quiet "${apt_options[@]}" bookworm "$1" "${sources[@]}"
  cp /etc/resolv.conf "$1/etc/resolv.conf"
}

in_root() { # in_root ROOT COMMAND...: a clean environment, as a fresh login would have
  local target="$1"
  shift
  # The root's compiler is the same version as this machine's but installed at another
  # time: with a shared cache, compilers are told apart by their content, not their date.
  local cache_check=()
  [ "$use_ccache" = yes ] && cache_check=(CCACHE_COMPILERCHECK=content)
  chroot "$target" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM="${TERM:-dumb}" \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "${cache_check[@]}" "$@"
}

mkdir -p "$work"
if [ -n "$given_debs" ]; then
  debs=("$given_debs"/*.deb)
  [ -e "${debs[0]}" ] || { echo "no .deb files in $given_debs" >&2; exit 1; }
else
  build_root="$work/build-root"
  step "making a minimal Debian 12 root in $build_root"
  make_root "$build_root"
  step "cloning $(git -C "$root" rev-parse --short HEAD) into it"
  git clone --quiet --no-hardlinks "$root" "$build_root/root/velquin"
  mount_into "$build_root"
  if [ "$use_ccache" = yes ]; then
    cache="$(ccache -k cache_dir 2>/dev/null || true)"
    if [ -n "$cache" ] && [ -d "$cache" ]; then
      mkdir -p "$build_root/root/.cache/ccache"
      mount --bind "$cache" "$build_root/root/.cache/ccache"
      mounted+=("$build_root/root/.cache/ccache")
      step "compiler cache: $cache bound into the root"
    else
      echo "no ccache folder on this machine: compiling from nothing" >&2
    fi
  fi

  step "bash scripts/test.sh (the README's test command) inside the root"
  status=0
  in_root "$build_root" bash -c 'cd /root/velquin && bash scripts/test.sh' || status=$?
  step "tests finished with exit status $status"
  if [ "$status" -ne 0 ] || [ "$packages" = no ]; then
    exit "$status"
  fi

  step "bash scripts/package.sh inside the root"
  in_root "$build_root" bash -c 'cd /root/velquin && bash scripts/package.sh'
  debs=("$build_root"/root/velquin/build-package/packages/*.deb)
  unmount_all
fi

install_root="$work/install-root"
step "making a second minimal root for the packages in $install_root"
make_root "$install_root"
mkdir -p "$install_root/root/debs"
cp "${debs[@]}" "$install_root/root/debs/"
mount_into "$install_root"

# Every file and folder of the root, but the kernel's, /tmp and apt's and dpkg's own records.
list_files() {
  in_root "$install_root" find / -xdev \( -path /proc -o -path /sys -o -path /dev -o -path /tmp \
    -o -path /var/lib/apt -o -path /var/lib/dpkg -o -path /var/cache -o -path /var/log \
    -o -path /root/debs \) -prune -o -print | sort
}
# What the packages ask for comes first, so that what their own files, scripts and programs
# leave behind can be told from what the packages they pull in leave.
relations=()
for deb in "${debs[@]}"; do
  for field in Depends Recommends; do
    value="$(dpkg-deb -f "$deb" "$field")"
    [ -n "$value" ] && relations+=("$value")
  done
done
step "apt-get satisfy: the packages' dependencies and recommendations"
in_root "$install_root" bash -c 'apt-get update -qq &&
  DEBIAN_FRONTEND=noninteractive apt-get satisfy -y -qq "$@"' satisfy "${relations[@]}"
list_files >"$work/before.txt"
step "apt install ./velquin*.deb"
in_root "$install_root" bash -c \
  'DEBIAN_FRONTEND=noninteractive apt-get install -y -qq ./root/debs/*.deb'

step "starting the installed programs (offscreen)"
# Each program runs for 3 s in a home of its own (on a private session bus when the packages
# brought one); one that ends by itself before then has failed.
cat >"$install_root/tmp/start-one.sh" <<'SCRIPT'
program="$1"
"$program" >"/tmp/$program.log" 2>&1 &
pid=$!
sleep 3
if kill -0 "$pid" 2>/dev/null; then
  echo "$program: running after 3 s"
  kill "$pid"
  wait "$pid" 2>/dev/null
  exit 0
fi
wait "$pid"
echo "$program: ended by itself with exit status $?"
cat "/tmp/$program.log"
exit 1
SCRIPT
in_root "$install_root" bash -c '
  export QT_QPA_PLATFORM=offscreen HOME=/tmp/home XDG_RUNTIME_DIR=/tmp/runtime
  mkdir -p "$HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"
  session=()
  command -v dbus-run-session >/dev/null && session=(dbus-run-session --)
  status=0
  for program in velquin-menu velquin-editor; do
    "${session[@]}" bash /tmp/start-one.sh "$program" || status=1
  done
  if [ -x /usr/bin/wakedaemon ] && [ -x /usr/libexec/wakedaemon/waker ] &&
      [ -L /etc/systemd/system/multi-user.target.wants/wakedaemon.service ]; then
    echo "wakedaemon: installed, wakedaemon.service enabled"
  else
    echo "wakedaemon: not in place"
    status=1
  fi
  exit $status'

step "apt purge velquin velquin-wakedaemon"
in_root "$install_root" bash -c \
  'DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq velquin velquin-wakedaemon'
list_files >"$work/after.txt"
if diff "$work/before.txt" "$work/after.txt" >"$work/left.txt"; then
  step "nothing left behind after the purge"
else
  step "the purge left differences behind:"
  cat "$work/left.txt"
  exit 1
fi
step "fresh check passed"
