#!/usr/bin/env bash
# Runs every program with --help, --version, an unknown option and one word more
# than the positional arguments it takes, without a display or a session bus, from an empty folder with an empty home, and checks
# what it answers, its exit status, and that it wrote nothing anywhere.
#   program-options.sh <version> <program>...
set -uo pipefail
version=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/cwd" "$work/home" && mkdir -m 700 "$work/runtime"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_STATE_HOME="$work/home/.local/state" XDG_CACHE_HOME="$work/home/.cache" XDG_RUNTIME_DIR="$work/runtime"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM DBUS_SESSION_BUS_ADDRESS ZOVAZ_ASSETS
cd "$work/cwd" || exit 1

failures=0
runs=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# args | exit status | what the standard output holds (a regular expression, or
# "empty") | what the standard error holds. STRAY stands for one word more than
# the positional arguments the program's usage line names (a program taking any
# number of them, "[what ...]", has no such row).
cases=(
  "--help|0|^Usage: .*NAME|empty"
  "-h|0|^Usage: .*NAME|empty"
  "--version|0|^NAME VERSION\$|empty"
  "-v|0|^NAME VERSION\$|empty"
  "--no-such-option|2|empty|Unknown option 'no-such-option'"
  "--no-such-option out|2|empty|^Usage: .*NAME"
  "--help out|0|^Usage: .*NAME|empty"
  "--help-all|0|^Usage: .*NAME|empty"
  "STRAY|2|empty|^NAME: unexpected argument 'stray'"
  "--version STRAY|0|^NAME VERSION\$|empty"
)

for program in "$@"; do
  name=$(basename "$program")
  # The usage line: "Usage: <program> [options] folder [scale]".
  usage=$(timeout 30 "$program" --help 2>/dev/null | sed -n 's/^Usage: [^ ]* \[options\]//p' | head -1)
  read -r -a positionals <<<"$usage"
  stray=
  for _ in "${positionals[@]}" stray; do stray="${stray:+$stray }stray"; done
  for row in "${cases[@]}"; do
    IFS='|' read -r args want out err <<<"$row"
    if [[ $args == *STRAY* ]]; then
      [[ $usage == *...* ]] && continue
      args=${args//STRAY/$stray}
    fi
    out=${out//NAME/$name}
    out=${out//VERSION/${version//./\\.}}
    err=${err//NAME/$name}
    runs=$((runs + 1))
    # shellcheck disable=SC2086 # the arguments are split on purpose
    timeout 30 "$program" $args >"$work/stdout" 2>"$work/stderr"
    status=$?
    [ "$status" -eq "$want" ] || fail "$name $args: exit status $status, not $want"
    for stream in out err; do
      pattern=${!stream}
      file="$work/std$stream"
      if [ "$pattern" = empty ]; then
        [ -s "$file" ] && fail "$name $args wrote to the standard ${stream}put: $(head -c 300 "$file")"
      else
        grep -Eq -- "$pattern" "$file" || fail "$name $args: the standard ${stream}put lacks /$pattern/: $(head -c 300 "$file")"
      fi
    done
    written=$(find "$work/cwd" "$work/home" "$work/runtime" -mindepth 1 | head -5)
    if [ -n "$written" ]; then
      fail "$name $args wrote: $written"
      rm -rf "${work:?}/cwd/"* "${work:?}/cwd/".[!.]* "${work:?}/home/"* "${work:?}/home/".[!.]* "${work:?}/runtime/"* 2>/dev/null
    fi
  done
done

# --help speaks the terminal's language where the program has its texts, and
# English elsewhere.
# language | what the widget's --help says of itself
languages=(
  "en_US.UTF-8|The cat's hunger, hygiene, energy and happiness"
  "fr_FR.UTF-8|La faim, l'hygiène, l'énergie et le bonheur du chat"
  "tr_TR.UTF-8|Kedinin açlık, hijyen, enerji ve mutluluk durumu"
  "C.UTF-8|The cat's hunger, hygiene, energy and happiness"
)
for program in "$@"; do
  [ "$(basename "$program")" = zovaz-widget ] || continue
  for row in "${languages[@]}"; do
    IFS='|' read -r lang says <<<"$row"
    runs=$((runs + 1))
    LANGUAGE='' LC_ALL='' LC_MESSAGES='' LANG=$lang timeout 30 "$program" --help >"$work/stdout" 2>"$work/stderr"
    grep -Fq -- "$says" "$work/stdout" || fail "zovaz-widget --help under $lang lacks \"$says\": $(head -c 300 "$work/stdout")"
  done
done

# A display no X server has: a number far above those servers take first, with
# neither a socket (in the file system or the abstract namespace) nor a lock
# file. A fixed number could be any server's on the machine the test runs on.
absent_display() {
  local n
  for _ in $(seq 100); do
    n=$((RANDOM % 30000 + 2000))
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    grep -q " @/tmp/.X11-unix/X$n\$" /proc/net/unix 2>/dev/null && continue
    echo ":$n"
    return 0
  done
  return 1
}

# The app and the widget say Qt's lines of the usage and its errors in the
# terminal's language too, and without an X display they say so and end with 1
# (Qt alone would abort).
for program in "$@"; do
  name=$(basename "$program")
  [ "$name" = zovaz ] || [ "$name" = zovaz-widget ] || continue
  runs=$((runs + 1))
  LANGUAGE='' LC_ALL='' LC_MESSAGES='' LANG=fr_FR.UTF-8 timeout 30 "$program" --help >"$work/stdout" 2>"$work/stderr"
  for says in "^Utilisation : " "^Options :" "Affiche l'aide des options de la ligne de commande\." "Affiche la version\."; do
    grep -Eq -- "$says" "$work/stdout" || fail "$name --help under fr_FR lacks /$says/: $(head -c 400 "$work/stdout")"
  done
  grep -q "Displays" "$work/stdout" && fail "$name --help under fr_FR keeps Qt's English: $(grep Displays "$work/stdout")"
  LANGUAGE='' LC_ALL='' LC_MESSAGES='' LANG=fr_FR.UTF-8 timeout 30 "$program" --no-such-option >"$work/stdout" 2>"$work/stderr"
  grep -Fq -- "Option inconnue : 'no-such-option'." "$work/stderr" || fail "$name under fr_FR: $(head -c 300 "$work/stderr")"
  absent=$(absent_display) || { fail "no display number found free"; continue; }
  for display in "" "$absent"; do
    runs=$((runs + 1))
    DISPLAY=$display timeout 30 "$program" >"$work/stdout" 2>"$work/stderr"
    status=$?
    [ "$status" -eq 1 ] || fail "$name with DISPLAY='$display': exit status $status, not 1"
    grep -Fq -- "$name: No X display could be opened (DISPLAY=$display); a Wayland session needs XWayland." "$work/stderr" ||
      fail "$name with DISPLAY='$display' says: $(head -c 300 "$work/stderr")"
    written=$(find "$work/cwd" "$work/home" "$work/runtime" -mindepth 1 | head -5)
    [ -z "$written" ] || fail "$name with DISPLAY='$display' wrote: $written"
  done
done

echo "$# programs, $runs runs, $failures failures"
[ "$failures" -eq 0 ]
