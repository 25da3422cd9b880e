#!/usr/bin/env bash
# Windowed start to the first menu frame, as a player sees it: the whole process, from its start
# to the first frame on screen, read from the game's log line "first frame after N ms".
# Runs the game RUNS times (default 5) in one X server (xvfb-run unless DISPLAY is set) and
# prints each time and the median, for two cases:
#   first  every run with an empty data folder and an empty Mesa shader cache (a first start)
#   next   the folders kept from a run before (a player's next start)
# Usage: bench/windowed-start.sh [path/to/haulvane] [runs]
set -euo pipefail

exe=${1:-build/haulvane}
runs=${2:-5}
if [[ -z "${DISPLAY:-}" && -z "${HV_IN_XVFB:-}" ]]; then
    exec env HV_IN_XVFB=1 xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$exe" "$runs"
fi

work=$(mktemp -d /tmp/hv-winstart-XXXXXX)
trap 'rm -rf "$work"' EXIT

once() {  # data folder, Mesa cache folder -> milliseconds
    MESA_SHADER_CACHE_DIR="$2" "$exe" --window 1280x720 --frames 1 --data-dir "$1" --log-level info 2>&1 |
        sed -n 's/.*first frame after \([0-9]*\) ms.*/\1/p'
}

median() { sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }

for kind in first next; do
    times=()
    if [[ $kind == next ]]; then once "$work/data" "$work/mesa" > /dev/null; fi
    for ((i = 0; i < runs; ++i)); do
        if [[ $kind == first ]]; then rm -rf "$work/data" "$work/mesa"; fi
        t=$(once "$work/data" "$work/mesa")
        if [[ -z $t ]]; then
            echo "windowed-start: $exe printed no \"first frame after\" line" >&2
            exit 1
        fi
        times+=("$t")
    done
    echo "$kind run: ${times[*]} ms; median $(printf '%s\n' "${times[@]}" | median) ms"
done
