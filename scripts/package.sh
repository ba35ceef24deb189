#!/usr/bin/env bash
# Builds the Debian packages with CPack into ./build-package/packages (or
# $VELQUIN_PACKAGE_BUILD_DIR/packages): "velquin" (Velquin Editor and Velquin Menu) and
# "velquin-wakedaemon" (the daemon, its systemd unit and the example waker), then checks them
# with lintian.
#
# Usage: scripts/package.sh [--no-lintian]
# Besides the project's own packages (scripts/install-deps.sh) it installs the two it needs
# only here: dpkg-dev (dpkg-shlibdeps finds the dependencies) and lintian.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VELQUIN_PACKAGE_BUILD_DIR:-$root/build-package}"
run_lintian=yes
for arg in "$@"; do
  case "$arg" in
    --no-lintian) run_lintian=no ;;
    *) echo "usage: scripts/package.sh [--no-lintian]" >&2; exit 2 ;;
  esac
done

bash "$root/scripts/install-deps.sh"
tools=(dpkg-dev)
[ "$run_lintian" = yes ] && tools+=(lintian)
missing=()
for p in "${tools[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y -qq \
    --no-install-recommends "${missing[@]}"
fi

launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="$root"
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
# Debian's compiler and linker flags, hardening included, as packages are built with them.
# Given on every configure: CMake reads CFLAGS and friends only when it makes a build folder.
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
flags=(-DCMAKE_C_FLAGS="$CFLAGS $CPPFLAGS" -DCMAKE_CXX_FLAGS="$CXXFLAGS $CPPFLAGS"
  -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" -DCMAKE_SHARED_LINKER_FLAGS="$LDFLAGS")
# Installed under /usr, with the documents each Debian package carries; no tests or benchmarks.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_INSTALL_PREFIX=/usr -DVELQUIN_INSTALL_PACKAGE_DOCS=ON \
  -DVELQUIN_BUILD_TESTS=OFF -DVELQUIN_BUILD_BENCH=OFF "${flags[@]}" "${launcher[@]}" >/dev/null
cmake --build "$build"
rm -rf "$build/packages"
(cd "$build" && cpack -G DEB)

debs=("$build"/packages/*.deb)
echo "Packages:"
printf '  %s\n' "${debs[@]}"
if [ "$run_lintian" = yes ]; then
  # Errors fail the script; the warnings and notes left are listed in the README.
  lintian --info --display-info "${debs[@]}"
fi
