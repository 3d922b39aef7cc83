#!/bin/sh
# Adds Farovane 2 to your desktop's menus, pointing at this application folder.
# Run it again after moving the folder; remove ~/.local/share/applications/farovane2.desktop to undo.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
apps="${XDG_DATA_HOME:-$HOME/.local/share}/applications"
mkdir -p "$apps"
sed -e "s|@FAROVANE_EXEC@|$here/farovane2|" -e "s|@FAROVANE_ICON@|$here/farovane2.png|" \
    "$here/farovane2.desktop.in" > "$apps/farovane2.desktop"
echo "Added $apps/farovane2.desktop"
