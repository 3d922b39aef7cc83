#!/usr/bin/env bash
# Packs the application folder with CPack, unpacks it somewhere else and checks that it holds
# every file, that the unpacked program starts from there, and that the menu entry points at it.
set -euo pipefail
build="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpack --config "$build/CPackConfig.cmake" -B "$work/out" >/dev/null
mkdir "$work/unpacked"
tar xzf "$work"/out/farovane2-*-linux.tar.gz -C "$work/unpacked"
app="$work/unpacked/farovane2"
for f in farovane2 Charts/kneeboard.bmp Images/exit.bmp Images/exitdown.bmp Images/min.bmp Images/mindown.bmp \
         Images/tab.bmp Images/tabdown.bmp tips readme.htm farovane2.png install-desktop-entry.sh; do
  [ -e "$app/$f" ] || { echo "missing in the package: $f"; exit 1; }
done
# The unpacked program runs from its own folder: still up after 3 s (timeout's 124), not crashed.
mkdir -p "$work/home"
status=0
HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" QT_QPA_PLATFORM=offscreen \
  timeout 3 "$app/farovane2" >/dev/null 2>&1 || status=$?
[ "$status" -eq 124 ] || { echo "the unpacked program ended with status $status"; exit 1; }
# It read its files from there: the tip dialog stored its setting for this user.
grep -q "Show Tips at Startup=1" "$work/home/.config/farovane2/farovane2.ini" || {
  echo "the unpacked program did not start normally"; exit 1; }
XDG_DATA_HOME="$work/data" "$app/install-desktop-entry.sh" >/dev/null
grep -qx "Exec=$app/farovane2" "$work/data/applications/farovane2.desktop"
grep -qx "Icon=$app/farovane2.png" "$work/data/applications/farovane2.desktop"
echo "1 passed, 0 failed"
