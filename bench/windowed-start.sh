#!/usr/bin/env bash
# Windowed start to the first menu frame, as a player sees it: the whole process, from its start
# to the first frame on screen, read from the game's log line "first frame after N ms".
# Runs each game RUNS times (default 5) in one X server (xvfb-run unless DISPLAY is set) and
# prints each time and the median, for two cases:
#   first  every run with an empty data folder and an empty Mesa shader cache (a first start)
#   next   the folders kept from a run before (a player's next start)
# Given several executables (builds to compare), their runs take turns, so that the load of a
# shared machine falls on each alike.
# With SESSION_BUS=1 each run gets a D-Bus session bus of its own (dbus-run-session), as on a
# desktop: without one, SDL's D-Bus start first tries to launch a bus, which costs the start time
# a desktop never sees.
# Usage: [RUNS=N] [SESSION_BUS=1] bench/windowed-start.sh [path/to/haulvane ...]
set -euo pipefail

if [[ $# -eq 0 ]]; then set -- build/haulvane; fi
runs=${RUNS:-5}
if [[ -z "${DISPLAY:-}" && -z "${HV_IN_XVFB:-}" ]]; then
    exec env HV_IN_XVFB=1 RUNS="$runs" SESSION_BUS="${SESSION_BUS:-}" xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"
fi

work=$(mktemp -d /tmp/hv-winstart-XXXXXX)
trap 'rm -rf "$work"' EXIT

bus=()
if [[ -n "${SESSION_BUS:-}" ]]; then bus=(dbus-run-session --); fi

once() {  # executable, data folder, Mesa cache folder -> milliseconds
    MESA_SHADER_CACHE_DIR="$3" "${bus[@]}" "$1" --window 1280x720 --frames 1 --data-dir "$2" --log-level info 2>&1 |
        sed -n 's/.*first frame after \([0-9]*\) ms.*/\1/p'
}

median() { sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }

for kind in first next; do
    declare -A times=()
    for ((e = 1; e <= $#; ++e)); do
        times[$e]=""
        if [[ $kind == next ]]; then once "${!e}" "$work/data$e" "$work/mesa$e" > /dev/null; fi
    done
    for ((i = 0; i < runs; ++i)); do
        for ((e = 1; e <= $#; ++e)); do
            if [[ $kind == first ]]; then rm -rf "$work/data$e" "$work/mesa$e"; fi
            t=$(once "${!e}" "$work/data$e" "$work/mesa$e")
            if [[ -z $t ]]; then
                echo "windowed-start: ${!e} printed no \"first frame after\" line" >&2
                exit 1
            fi
            times[$e]+="$t "
        done
    done
    for ((e = 1; e <= $#; ++e)); do
        echo "${!e} $kind run: ${times[$e]}ms; median $(printf '%s\n' ${times[$e]} | median) ms"
    done
    unset times
done
