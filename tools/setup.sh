#!/usr/bin/env bash
# Installs from Debian's packages what a step needs, and nothing more:
#   tools/setup.sh [group ...]     (default: all)
# build    building and installing (make install, make install-strip)
# package  making the Debian packages (make package)
# check    checking them (tools/check-package.sh)
# test     the tests' tools (make test), with what building needs
# sanitize the sanitizer and fuzz builds' compiler (make test-sanitize, make fuzz)
# bench    the benchmarks' tools (make bench, tools/measure-idle)
# all      every group
# Quick and silent when everything is already there.
set -euo pipefail

build=(
  cmake ninja-build g++ pkg-config make mold
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev qtkeychain-qt6-dev libgl-dev
  # Qt's plugins the installed programs load: SQLite (the pairing server), SVG
  # (the Dock's icons that a theme has only as SVG)
  libqt6sql6-sqlite libqt6svg6
  # the build configures the tests and benchmarks too
  libgtest-dev libgmock-dev libbenchmark-dev
  libx11-dev libx11-xcb-dev libxcb1-dev libxcb-xinput-dev libxcb-render0-dev libxcb-shape0-dev libxcb-shm0-dev libxcb-xfixes0-dev
  libxcb-ewmh-dev libxcb-icccm4-dev libxcb-screensaver0-dev libxcb-res0-dev libglib2.0-dev
  libecal2.0-dev
)
# CPack finds the packages' dependencies with dpkg-shlibdeps and file.
package=(dpkg-dev file)
# lintian, appstreamcli and desktop-file-validate read the packages; strace
# watches what the unpacked app opens; the app runs on a private X server.
check=(dpkg-dev file lintian appstream desktop-file-utils strace xvfb xauth x11-utils dbus dbus-x11)
test=(
  xvfb xauth dbus dbus-x11 xdotool xterm xclip xcompmgr picom openbox xfwm4 x11-utils x11-xserver-utils x11-apps plank fonts-noto-color-emoji fonts-droid-fallback fonts-lohit-deva
  # tools/with-monitors.sh: two monitors that RandR can take away
  xserver-xorg-core xserver-xorg-video-dummy
  gnome-keyring libsecret-1-0 python3-dbusmock
  evolution-data-server
  dunst notification-daemon libnotify-bin
  # a real music player on the session bus (MPRIS)
  mpv mpv-mpris
  # the package's install check
  "${check[@]}"
)
sanitize=(clang libclang-rt-dev)
# tools/measure-idle --side-by-side compares the cat's cost with oneko's.
bench=(oneko linux-perf)

groups=("$@")
[ ${#groups[@]} -gt 0 ] || groups=(all)
packages=()
for g in "${groups[@]}"; do
  case "$g" in
  build) packages+=("${build[@]}") ;;
  package) packages+=("${build[@]}" "${package[@]}") ;;
  check) packages+=("${check[@]}") ;;
  test) packages+=("${build[@]}" "${test[@]}") ;;
  sanitize) packages+=("${build[@]}" "${sanitize[@]}") ;;
  bench) packages+=("${build[@]}" "${bench[@]}") ;;
  all) packages+=("${build[@]}" "${package[@]}" "${test[@]}" "${sanitize[@]}" "${bench[@]}") ;;
  *)
    echo "setup: unknown group $g (build, package, check, test, sanitize, bench, all)" >&2
    exit 2
    ;;
  esac
done
mapfile -t packages < <(printf '%s\n' "${packages[@]}" | sort -u)

installed=" $(dpkg-query -W -f='${Package}:${db:Status-Status} ' "${packages[@]}" 2>/dev/null || true) "
missing=()
for p in "${packages[@]}"; do
  [[ "$installed" == *" $p:installed "* ]] || missing+=("$p")
done

[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
else
  echo "setup: these packages are missing; install them with:"
  echo "  sudo apt-get install -y ${missing[*]}"
  exit 1
fi
