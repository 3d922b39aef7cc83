#!/usr/bin/env bash
# Takes the README's screenshots of every window from the built program (build/farovane2/)
# on a private X server: docs/screenshots.sh [build folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
if [ -z "${FAROVANE_ON_X:-}" ]; then
  FAROVANE_ON_X=1 exec "$root/scripts/with-x.sh" "$0" "$build"
fi
work=$(mktemp -d)
trap 'kill $pid 2>/dev/null || true; rm -rf "$work"' EXIT
export HOME="$work" XDG_CONFIG_HOME="$work/.config"
"$build/farovane2/farovane2" &
pid=$!

wait_for() { for _ in $(seq 1 100); do xdotool search --name "$1" >/dev/null 2>&1 && return 0; sleep 0.05; done; return 1; }
shot() { sleep 0.4; import -window root -crop "$2" +repage "$root/docs/$1.png"; }
client_origin() { # the chart window's client corner on screen
  xwininfo -id "$(xdotool search --name '^Farovane 2$' | head -1)" |
    awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} END{print x, y}'
}
menu() { # opens the Menu button's menu and walks it with the keyboard
  read -r cx cy < <(client_origin)
  xdotool mousemove $((cx + 38)) $((cy + 19)) click 1
  sleep 0.3
  xdotool key "$@"
}

wait_for "Tip of the Day"
shot tip-dialog 361x250+0+0
xdotool windowclose "$(xdotool search --name 'Tip of the Day' | head -1)"
sleep 0.3
read -r cx cy < <(client_origin)
xdotool mousemove $((cx + 95)) $((cy + 19)) click 1 # the SID tab
shot chart-window 494x609+0+0
menu Down Down Return
wait_for "^Settings$"
shot settings-dialog 577x313+0+0
xdotool windowclose "$(xdotool search --name '^Settings$' | head -1)"
sleep 0.3
menu Down Down Down Down Down Down Down Down Down Down Right Down Down Return
wait_for "About Farovane2"
shot about-box 395x267+0+0
echo "screenshots in $root/docs"
