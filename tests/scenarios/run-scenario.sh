#!/usr/bin/env bash
# run-scenario.sh HAULVANE SCRIPT DATA_DIR: plays SCRIPT headless on a fresh DATA_DIR.
# A line "# run: OPTIONS" adds options to the run; a line "# assets: FIXTURE" plays on the scenes
# and settings of tests/data/FIXTURE, with the game's templates and the fixture's own.
set -euo pipefail
exe="$1" script="$2" data="$3"
rm -rf "$data" "$data.assets"
mkdir -p "$data"
extra=$(sed -n 's/^# run: //p' "$script" | head -n 1)
fixture=$(sed -n 's/^# assets: //p' "$script" | head -n 1)
if [ -n "$fixture" ]; then
  here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
  from="$here/../data/$fixture" source="$here/../.."
  [ -d "$from/scenes" ] || { echo "$script: # assets: $fixture: no folder $from/scenes" >&2; exit 2; }
  mkdir -p "$data.assets/templates"
  ln -s "$from/scenes" "$data.assets/scenes"
  ln -s "$from/settings.json" "$data.assets/settings.json"
  for t in "$source"/assets/templates/*.json "$from"/templates/*.json; do
    [ -e "$t" ] && ln -sf "$t" "$data.assets/templates/$(basename "$t")"
  done
  export HAULVANE_ASSETS="$data.assets"
fi
# The whole log goes to log.txt; stderr shows only warnings and errors beside the script's own lines.
# shellcheck disable=SC2086
exec "$exe" --headless --seed 1 --data-dir "$data" --log "$data/log.txt" --log-level warning --script "$script" $extra
