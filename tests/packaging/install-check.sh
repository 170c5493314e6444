#!/usr/bin/env bash
# Installs the build into a scratch folder (DESTDIR, prefix /usr) and checks
# what a package would hold: the programs, the calendar module, every generated
# asset byte for byte, the icons at every size, the desktop entries and the
# metainfo (desktop-file-validate, appstreamcli), the pairing server's unit
# (systemd-analyze, where it is), the manual pages, and the versions the
# changelog, the metainfo and the programs give. Then starts the installed app
# from there (tools/check-app.sh).
#   install-check.sh <build dir> <source dir> <version>
set -uo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
version=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

DESTDIR="$work/stage" cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1 || {
  cat "$work/install.log"
  exit 1
}
root="$work/stage/usr"

for f in bin/zovaz bin/zovaz-widget bin/zovaz-pairing-server lib/zovaz/modules/libzovaz-eds-calendar.so lib/zovaz/modules/libzovaz-sound.so \
  share/applications/zovaz.desktop share/applications/zovaz-widget.desktop share/metainfo/app.zovaz.Dock.metainfo.xml \
  lib/systemd/system/zovaz-pairing-server.service share/man/man1/zovaz.1.gz share/man/man1/zovaz-widget.1.gz \
  share/man/man1/zovaz-pairing-server.1.gz share/doc/zovaz/copyright share/doc/zovaz/changelog.gz \
  share/doc/zovaz-pairing-server/copyright share/doc/zovaz-pairing-server/changelog.gz; do
  [ -f "$root/$f" ] || fail "not installed: $f"
done

# Every generated image and sound, as the committed manifest lists them, and nothing else.
assets="$root/share/zovaz/assets"
while read -r name _ sha; do
  [ "$(sha256sum <"$assets/$name" 2>/dev/null | cut -d' ' -f1)" = "$sha" ] || fail "asset missing or different: $name"
done <"$source/resources/assets.manifest"
[ "$(ls "$assets" | wc -l)" -eq "$(wc -l <"$source/resources/assets.manifest")" ] || fail "the assets folder holds other files: $(ls "$assets" | head)"

for size in 16 22 24 32 48 64 128 256; do
  file "$root/share/icons/hicolor/${size}x${size}/apps/zovaz.png" 2>/dev/null | grep -q "PNG image data, $size x $size," ||
    fail "no ${size}x${size} icon"
done

desktop-file-validate "$root"/share/applications/*.desktop || fail "desktop-file-validate"
appstreamcli validate --no-net "$root/share/metainfo/app.zovaz.Dock.metainfo.xml" >"$work/appstream.log" 2>&1 ||
  fail "appstreamcli validate: $(cat "$work/appstream.log")"
grep -q '^Exec=zovaz$' "$root/share/applications/zovaz.desktop" || fail "the app's desktop entry does not start zovaz from PATH"
grep -q '^Exec=zovaz-widget$' "$root/share/applications/zovaz-widget.desktop" || fail "the widget's desktop entry does not start zovaz-widget from PATH"
# A desktop without a translation shows the entry's plain Comment: it is the English one.
for entry in "$root"/share/applications/*.desktop; do
  plain=$(sed -n 's/^Comment=//p' "$entry")
  english=$(sed -n 's/^Comment\[en\]=//p' "$entry")
  [ -n "$plain" ] && [ "$plain" = "$english" ] || fail "$(basename "$entry"): the plain Comment is not the English one: $plain"
done

# The unit names the program at the install's prefix; systemd checks it against
# a copy installed where its ExecStart points.
grep -q '^ExecStart=/usr/bin/zovaz-pairing-server ' "$root/lib/systemd/system/zovaz-pairing-server.service" ||
  fail "the unit does not start /usr/bin/zovaz-pairing-server"
if command -v systemd-analyze >/dev/null; then
  cmake --install "$build" --prefix "$work/server" --component server >/dev/null
  systemd-analyze verify --man=no "$work/server/lib/systemd/system/zovaz-pairing-server.service" || fail "systemd-analyze verify"
fi

# One version everywhere: the project's.
head -1 "$source/packaging/changelog" | grep -q "^zovaz ($version) " || fail "packaging/changelog does not start with $version"
grep -q "<release version=\"$version\"" "$root/share/metainfo/app.zovaz.Dock.metainfo.xml" || fail "the metainfo's release is not $version"
for page in zovaz zovaz-widget zovaz-pairing-server; do
  zcat "$root/share/man/man1/$page.1.gz" | grep -q "^\.TH .*\"Zovaz Dock $version\"" || fail "the manual page of $page is not of $version"
  [ "$(env -u DISPLAY "$root/bin/$page" --version)" = "$page $version" ] || fail "the installed $page does not say $version"
done

"$source/tools/with-display.sh" "$source/tools/check-app.sh" "$root" --forbid "$build" --forbid "$source" 2>&1 |
  grep -v -e 'No audio device detected' -e 'Failed to set fd limit'
[ "${PIPESTATUS[0]}" -eq 0 ] || fail "the installed app"

[ "$failures" -eq 0 ] && echo "ok"
[ "$failures" -eq 0 ]
