#!/usr/bin/env bash
# run-scenario.sh HAULVANE SCRIPT DATA_DIR: plays SCRIPT headless on a fresh DATA_DIR.
# A line "# run: OPTIONS" adds options to the run. Lines "# stand-in: SCENE=FILE" (FILE relative
# to the repository) play the game's own assets with FILE in place of the scene SCENE: a fixture
# scene stands in for a world this build does not have yet (the menus load it by its name).
set -euo pipefail
exe="$1" script="$2" data="$3"
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
rm -rf "$data"
mkdir -p "$data"
extra=$(sed -n 's/^# run: //p' "$script" | head -n 1)
standins=$(sed -n 's/^# stand-in: //p' "$script")
if [ -n "$standins" ]; then
    assets="$data/assets"
    mkdir -p "$assets/scenes"
    ln -s "$root/assets/templates" "$assets/templates"
    ln -s "$root/assets/settings.json" "$assets/settings.json"
    for scene in "$root"/assets/scenes/*.json; do ln -s "$scene" "$assets/scenes/"; done
    while IFS='=' read -r name file; do
        [ -f "$root/$file" ] || { echo "$script: stand-in $name=$file: no such file" >&2; exit 2; }
        ln -sfn "$root/$file" "$assets/scenes/$name.json"
    done <<< "$standins"
    export HAULVANE_ASSETS="$assets"
fi
# The whole log goes to log.txt; stderr shows only warnings and errors beside the script's own lines.
# shellcheck disable=SC2086
exec "$exe" --headless --seed 1 --data-dir "$data" --log "$data/log.txt" --log-level warning --script "$script" $extra
