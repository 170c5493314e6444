#!/usr/bin/env bash
# Installs what the build, the app and the tests need, from Debian's packages.
# Quick and silent when everything is already there.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config make mold
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev qtkeychain-qt6-dev libgl-dev libqt6sql6-sqlite
  # Qt's SVG icon engine (a plugin): the Dock's icons that a theme has only as SVG
  libqt6svg6
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-dev
  libx11-dev libx11-xcb-dev libxcb1-dev libxcb-xinput-dev libxcb-render0-dev libxcb-shape0-dev libxcb-shm0-dev libxcb-xfixes0-dev
  libxcb-ewmh-dev libxcb-icccm4-dev libxcb-screensaver0-dev libxcb-res0-dev libglib2.0-dev
  xvfb xauth dbus dbus-x11 xdotool xterm xclip xcompmgr picom openbox xfwm4 x11-utils x11-xserver-utils x11-apps plank fonts-noto-color-emoji fonts-droid-fallback fonts-lohit-deva
  # tools/with-monitors.sh: two monitors that RandR can take away
  xserver-xorg-core xserver-xorg-video-dummy
  gnome-keyring libsecret-1-0 python3-dbusmock
  libecal2.0-dev evolution-data-server
  dunst notification-daemon libnotify-bin
  # Tests only: a real music player on the session bus (MPRIS)
  mpv mpv-mpris
  # `make package` and tools/check-package.sh: the Debian packages (CPack finds
  # their dependencies with dpkg-shlibdeps and file), checked with lintian,
  # appstreamcli and desktop-file-validate; strace watches what the installed app opens
  dpkg-dev file lintian appstream desktop-file-utils strace
  # Benchmarks only: tools/measure-idle --side-by-side compares the cat's cost with oneko's.
  oneko linux-perf
)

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
