#!/usr/bin/env bash
# Starts Plank, the dock the cat lives on, unless one is running already.
# The first time (no Plank configuration yet) it gets launchers for five or six
# installed applications and the trash, as a user's dock would have, so that
# there is a dock to walk on. A dock this script made earlier with fewer
# launchers is made again.
set -uo pipefail

command -v plank >/dev/null || exit 0
running=$(gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
  --method org.freedesktop.DBus.NameHasOwner net.launchpad.plank 2>/dev/null)
[[ "$running" == *true* ]] && exit 0

conf="${XDG_CONFIG_HOME:-$HOME/.config}/plank/dock1"
marker="$conf/.made-by-zovaz-run"
if [ -e "$marker" ] && [ "$(find "$conf/launchers" -name '*.dockitem' ! -name trash.dockitem 2>/dev/null | wc -l)" -lt 5 ]; then
  rm -rf "$conf"
fi
if [ ! -e "$conf" ]; then
  mkdir -p "$conf/launchers"
  dirs=("${XDG_DATA_HOME:-$HOME/.local/share}/applications")
  IFS=: read -r -a data <<< "${XDG_DATA_DIRS:-/usr/local/share:/usr/share}"
  for d in "${data[@]}"; do dirs+=("$d/applications"); done

  items=()
  add() { # <desktop file>
    local id; id=$(basename "$1" .desktop)
    [ -e "$conf/launchers/$id.dockitem" ] && return
    printf '[PlankDockItemPreferences]\nLauncher=file://%s\n' "$1" > "$conf/launchers/$id.dockitem"
    items+=("'$id.dockitem'")
  }
  # An icon Plank can draw: a picture file, or a name found in the icon folders
  # (an application without one would leave a blank place on the dock).
  drawn() {
    local icon; icon=$(grep -m1 '^Icon=' "$1" | cut -d= -f2-)
    [ -n "$icon" ] || return 1
    [[ "$icon" == /* ]] && { [ -f "$icon" ]; return; }
    local d
    for d in "${XDG_DATA_HOME:-$HOME/.local/share}/icons" "${data[@]/%//icons}" /usr/share/pixmaps; do
      [ -d "$d" ] && [ -n "$(find "$d" -name "$icon.*" -print -quit 2>/dev/null)" ] && return 0
    done
    return 1
  }
  shown() { grep -q '^Type=Application' "$1" && ! grep -qE '^(NoDisplay|Hidden|Terminal)=true' "$1" && drawn "$1"; }
  # Familiar applications first, then whatever else is installed.
  for id in firefox-esr firefox chromium org.gnome.Nautilus thunar pcmanfm org.gnome.Terminal xfce4-terminal \
            lxterminal xterm org.gnome.TextEditor org.gnome.gedit mousepad gimp libreoffice-writer vlc code; do
    for d in "${dirs[@]}"; do
      [ -f "$d/$id.desktop" ] && shown "$d/$id.desktop" && { add "$d/$id.desktop"; break; }
    done
    [ ${#items[@]} -ge 6 ] && break
  done
  for pass in shown any; do
    for d in "${dirs[@]}"; do
      for f in "$d"/*.desktop; do
        [ ${#items[@]} -ge 6 ] && break 3
        [ -f "$f" ] || continue
        grep -q '^Exec=' "$f" || continue
        [ "$pass" = shown ] && ! shown "$f" && continue
        [ "$(basename "$f")" = plank.desktop ] && continue
        add "$f"
      done
    done
  done
  printf '[PlankDockItemPreferences]\nLauncher=docklet://trash\n' > "$conf/launchers/trash.dockitem"
  touch "$marker"
  items+=("'trash.dockitem'")
  list=$(IFS=,; echo "${items[*]}")
  gsettings set net.launchpad.plank.dock.settings:/net/launchpad/plank/docks/dock1/ dock-items "[$list]" 2>/dev/null
fi

plank >/dev/null 2>&1 &
