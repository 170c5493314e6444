#!/usr/bin/env bash
# Checks the Debian packages as a user would get them: builds them with CPack
# when they are missing or older than what they hold (never rebuilding the
# project: the build folder must hold a build), runs lintian on them (an error
# fails the check, warnings are printed), unpacks them with dpkg -x into a
# scratch folder, and starts the unpacked app there for a few seconds on a
# private X server (tools/check-app.sh): the cat must be drawn from
# the unpacked art, with nothing read from the build or the source tree. The
# app is started twice, with the calendar switch on: first without the calendar
# package (the app must name it), then with it.
#   tools/check-package.sh [build dir]          (default: build)
set -uo pipefail
source=$(cd "$(dirname "$0")/.." && pwd)
"$source/tools/setup.sh" check || exit 1
build=$(cd "${1:-build}" 2>/dev/null && pwd) || { echo "check-package: no build folder ${1:-build}" >&2; exit 2; }
[ -f "$build/CMakeCache.txt" ] || { echo "check-package: $build is not a build folder" >&2; exit 2; }
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
arch=$(dpkg --print-architecture)
app_deb="$build/zovaz_${version}_${arch}.deb"
calendar_deb="$build/zovaz-calendar_${version}_${arch}.deb"
packages=("$app_deb" "$calendar_deb" "$build/zovaz-pairing-server_${version}_${arch}.deb")

# What the packages hold (cmake/ZovazInstall.cmake); a package older than any
# of it is made again.
stale=0
for deb in "${packages[@]}"; do
  [ -f "$deb" ] || stale=1
done
if [ $stale = 0 ]; then
  newer=$(find "$build/bin/zovaz" "$build/bin/zovaz-widget" "$build/server/zovaz-pairing-server" "$build/lib/zovaz/" \
    "$build/assets/manifest.txt" "$build/icons/stamp" "$build/packaging/"*.gz "$build/widget/install/" "$source/packaging/" \
    "$build/CMakeCache.txt" -type f -newer "${packages[0]}" -print -quit 2>/dev/null)
  [ -n "$newer" ] && stale=1
fi
if [ $stale = 1 ]; then
  echo "check-package: making the packages"
  cmake --build "$build" --target zovaz-installable >/dev/null || exit 1
  (cd "$build" && cpack -G DEB >cpack.log 2>&1) || { cat "$build/cpack.log"; exit 1; }
fi

failed=0
echo "check-package: lintian"
lintian --fail-on error "${packages[@]}" 2>&1 |
  grep -v 'running with root privileges'
[ "${PIPESTATUS[0]}" -eq 0 ] || { echo "FAIL: lintian found errors"; failed=1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# First everything but the calendar package.
for deb in "${packages[@]}"; do
  [ "$deb" = "$calendar_deb" ] && continue
  dpkg -x "$deb" "$work/root" || { echo "FAIL: dpkg -x $deb"; failed=1; }
done
root="$work/root/usr"
module="$root/lib/zovaz/modules/libzovaz-eds-calendar.so"
[ -e "$module" ] && { echo "FAIL: the app's package holds the calendar module"; failed=1; }
for lib in libecal libedataserver; do
  dpkg-deb -f "$app_deb" Depends | grep -q "$lib" && { echo "FAIL: the app's package depends on $lib"; failed=1; }
done
for program in zovaz zovaz-widget zovaz-pairing-server; do
  [ "$(env -u DISPLAY "$root/bin/$program" --version 2>&1)" = "$program $version" ] || {
    echo "FAIL: the unpacked $program does not answer --version with $version"
    failed=1
  }
done

start_app() {
  "$source/tools/with-display.sh" "$source/tools/check-app.sh" "$root" --forbid "$build" --forbid "$source" --calendar "$1" 2>&1 |
    grep -v -e 'No audio device detected' -e 'Failed to set fd limit'
  [ "${PIPESTATUS[0]}" -eq 0 ] || failed=1
}
echo "check-package: starting the unpacked app without the calendar package"
start_app missing

# Then the calendar package beside it: its module, with every library it needs.
dpkg -x "$calendar_deb" "$work/root" || { echo "FAIL: dpkg -x $calendar_deb"; failed=1; }
if [ ! -f "$module" ]; then
  echo "FAIL: the calendar package holds no $module"
  failed=1
elif ldd "$module" | grep 'not found'; then
  echo "FAIL: the calendar module's libraries are missing"
  failed=1
fi
echo "check-package: starting the unpacked app with the calendar package"
start_app installed

[ $failed = 0 ] && echo "check-package: ok: ${packages[*]##*/}"
exit $failed
