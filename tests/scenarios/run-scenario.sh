#!/usr/bin/env bash
# run-scenario.sh HAULVANE SCRIPT DATA_DIR: plays SCRIPT headless on a fresh DATA_DIR.
set -euo pipefail
exe="$1" script="$2" data="$3"
rm -rf "$data"
mkdir -p "$data"
extra=$(sed -n 's/^# run: //p' "$script" | head -n 1)
# The whole log goes to log.txt; stderr shows only warnings and errors beside the script's own lines.
# shellcheck disable=SC2086
exec "$exe" --headless --seed 1 --data-dir "$data" --log "$data/log.txt" --log-level warning --script "$script" $extra
