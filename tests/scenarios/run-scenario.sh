#!/usr/bin/env bash
# run-scenario.sh HAULVANE SCRIPT DATA_DIR: plays SCRIPT headless on a fresh DATA_DIR.
set -euo pipefail
exe="$1" script="$2" data="$3"
rm -rf "$data"
mkdir -p "$data"
extra=$(sed -n 's/^# run: //p' "$script" | head -n 1)
# A line "# fixture: NAME" plays the scenes of tests/data/NAME (with the game's own templates)
# instead of the game's own scenes.
fixture=$(sed -n 's/^# fixture: //p' "$script" | head -n 1)
if [ -n "$fixture" ]; then
  root=$(cd "$(dirname "$script")/../.." && pwd)
  assets="$data/assets"
  mkdir -p "$assets"
  ln -s "$root/tests/data/$fixture/scenes" "$assets/scenes"
  ln -s "$root/assets/templates" "$assets/templates"
  ln -s "$root/tests/data/$fixture/settings.json" "$assets/settings.json"
  export HAULVANE_ASSETS="$assets"
fi
# The whole log goes to log.txt; stderr shows only warnings and errors beside the script's own lines.
# shellcheck disable=SC2086
exec "$exe" --headless --seed 1 --data-dir "$data" --log "$data/log.txt" --log-level warning --script "$script" $extra
