#!/usr/bin/env bash
# run-scenario.sh HAULVANE SCRIPT DATA_DIR: plays SCRIPT headless on a fresh DATA_DIR.
# A line "# scene NAME: FILE" in the script adds the scene file FILE (from the source tree) to the
# game's own assets under the name NAME, so a fixture scene can stand in for a gameplay world.
set -euo pipefail
exe="$1" script="$2" data="$3"
rm -rf "$data" "$data.assets"
mkdir -p "$data"
extra=$(sed -n 's/^# run: //p' "$script" | head -n 1)
scenes=$(sed -n 's/^# scene //p' "$script")
if [ -n "$scenes" ]; then
  root=$(cd "$(dirname "$script")/../.." && pwd)
  game=$(cd "$(dirname "$exe")/assets" && pwd -P)
  mkdir -p "$data.assets/scenes"
  ln -s "$game/templates" "$data.assets/templates"
  ln -s "$game/settings.json" "$data.assets/settings.json"
  for scene in "$game"/scenes/*.json; do ln -s "$scene" "$data.assets/scenes/"; done
  while IFS= read -r line; do
    name=${line%%:*}
    file=$(echo "${line#*:}" | xargs)
    ln -sfn "$root/$file" "$data.assets/scenes/$name.json"
  done <<< "$scenes"
  export HAULVANE_ASSETS="$data.assets"
fi
# The whole log goes to log.txt; stderr shows only warnings and errors beside the script's own lines.
# shellcheck disable=SC2086
exec "$exe" --headless --seed 1 --data-dir "$data" --log "$data/log.txt" --log-level warning --script "$script" $extra
