#!/usr/bin/env bash
# Launch of the real client to the home page's first quote: from just before the client's exec
# to the moment an index tile on the home page shows a figure from the simulator's answer.
#
#   bench/launch.sh [--runs N] [--window] [--cpus LIST] [--every MS]
#
# One simulator serves every run (it pushes nothing, so that it stays quiet between answers);
# the client is launched N times (10 unless told) one after the other, headless or, with
# --window, in a window at scale 1 on one X server (Xvfb), each time on a fresh data folder, as
# a first start is. The client and the shell that execs it run on the cores LIST (2,3 unless
# told), so that two trees measured one after the other share the same ones. The shell writes
# the time of day ($EPOCHREALTIME) just before it execs the client; the client's script looks at
# its window every MS milliseconds (1 unless told: the figure is seen at most that late), waits
# for a tile's figure and writes the time of day again (its `stamp` step), then quits. One line
# a run, then the summary, in milliseconds:
#
#   launch headless runs 10 every 1 ms: min 80.1 median 84.0 max 95.3  build/release/bin
#
# In a window the figure is on the screen only when the frame after it has been drawn: each run
# also gives that moment ("shown", from the client's ZK_FRAME_LOG, the first frame that ended
# after the stamp) and a summary line of its own.
#
# ZK_BIN picks the programs (build/release/bin unless told), each tree's client with the bundle
# beside its bin folder. Several trees, ZK_BIN=OLD:NEW, are launched in turn, run by run, against
# the first one's simulator, so that a machine whose load drifts weighs on each alike; a summary
# line each. Loopback only: the simulator listens on 127.0.0.1.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
IFS=: read -r -a trees <<<"${ZK_BIN:-$root/build/release/bin}"
bin=${trees[0]}
runs=10
window=0
cpus=2,3
every=1
inner=0
args=("$@")
while [ $# -gt 0 ]; do
    case "$1" in
        --runs) runs=$2; shift 2 ;;
        --window) window=1; shift ;;
        --cpus) cpus=$2; shift 2 ;;
        --every) every=$2; shift 2 ;;
        --in-x-server) inner=1; shift ;;
        *) echo "launch: unknown argument $1" >&2; exit 2 ;;
    esac
done
[[ $runs =~ ^[1-9][0-9]*$ ]] || { echo "launch: --runs needs a count, not $runs" >&2; exit 2; }
for tree in "${trees[@]}"; do
    [ -x "$tree/zk-client" ] && [ -x "$tree/zk-sim" ] && [ -d "$(dirname "$tree")/bundle" ] || {
        echo "launch: no zk-client, zk-sim and bundle in $tree: build them first (./zk build)" >&2
        exit 1
    }
done
# In a window every run shares one X server, started once for the whole benchmark.
if [ $window -eq 1 ] && [ $inner -eq 0 ]; then
    exec xvfb-run -a -s '-screen 0 2100x1600x24' "$0" "${args[@]}" --in-x-server
fi

# shellcheck source=bench/simulator.sh
. "$root/bench/simulator.sh"

work=$(mktemp -d)
sim=""
cleanup() {
    [ -z "$sim" ] || { kill "$sim" 2>/dev/null || true; wait "$sim" 2>/dev/null || true; }
    # ZK_KEEP=1 keeps the runs' folders (logs, scripts).
    [ -n "${ZK_KEEP:-}" ] || rm -rf "$work"
}
trap cleanup EXIT
start_simulator "$work" "$(dirname "$bin")/keys/pushkey.hex" --push-interval 0 || {
    echo "launch: the simulator did not start ($work/sim.log)" >&2
    exit 1
}

# The tile shows nothing until its answer, and "--" when the answer fails: only a number is a
# figure of the market.
cat >"$work/script" <<EOF
every $every
patience 30
within index-tile
expect-match [0-9]+\.[0-9]+
stamp
EOF
# In a window the client stays a moment for the frame that shows the figure.
[ $window -eq 0 ] || echo "wait 0.2" >>"$work/script"
mode=headless
backend=(--headless)
if [ $window -eq 1 ]; then
    mode=window1
    backend=(--window --scale 1)
fi
# The frame log's times are the system's monotonic clock: the time of day less it, once.
clocks=$(python3 -c 'import time; print("%.6f" % (time.time() - time.monotonic()))' 2>/dev/null ||
    true)

for ((t = 0; t < ${#trees[@]}; t++)); do : >"$work/times$t"; : >"$work/shown$t"; done
for ((i = 1; i <= runs; i++)); do
    for ((t = 0; t < ${#trees[@]}; t++)); do
        tree=${trees[$t]}
        dir=$work/run$i-$t
        mkdir -p "$dir"
        # Bounded: a client that never shows the figure fails its script after its patience.
        TZ=Asia/Shanghai LC_ALL=C ZK_FRAME_LOG="$dir/frames" timeout 60 taskset -c "$cpus" \
            bash -c 'printf "%s\n" "$EPOCHREALTIME" >"$0/start"; exec "$@"' "$dir" \
            "$tree/zk-client" "${backend[@]}" --bundle "$(dirname "$tree")/bundle" \
            --data-dir "$dir/data" --set "site_current=$site" --set "ssl-trust-file=$ca" \
            --script "$work/script" >"$dir/out" 2>"$dir/err" || true
        stamp=$(sed -n 's/^stamp \([0-9.]*\)$/\1/p' "$dir/out")
        if [ -z "$stamp" ]; then
            echo "launch: run $i of $tree showed no figure ($dir/err):" >&2
            tail -n 5 "$dir/err" >&2
            ZK_KEEP=1
            exit 1
        fi
        ms=$(awk -v a="$(cat "$dir/start")" -v b="$stamp" 'BEGIN {printf "%.1f", (b - a) * 1000}')
        shown=""
        if [ $window -eq 1 ] && [ -n "$clocks" ] && [ -s "$dir/frames" ]; then
            shown=$(awk -v a="$(cat "$dir/start")" -v b="$stamp" -v c="$clocks" \
                '$1 + c >= b {printf "%.1f", ($1 + c - a) * 1000; exit}' "$dir/frames")
        fi
        if [ -n "$shown" ]; then
            echo "run $i $tree: $ms ms, shown $shown ms"
            echo "$shown" >>"$work/shown$t"
        else
            echo "run $i $tree: $ms ms"
        fi
        echo "$ms" >>"$work/times$t"
    done
done
summary() {
    sort -n "$1" | awk -v m="$2" -v n="$runs" -v e="$every" -v tree="$3" '
        {t[NR] = $1}
        END {
            if (!NR) exit
            med = NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2
            printf "launch %s runs %d every %d ms: min %.1f median %.1f max %.1f  %s\n",
                m, NR, e, t[1], med, t[NR], tree
        }'
}
for ((t = 0; t < ${#trees[@]}; t++)); do summary "$work/times$t" "$mode" "${trees[$t]}"; done
for ((t = 0; t < ${#trees[@]}; t++)); do summary "$work/shown$t" "$mode-shown" "${trees[$t]}"; done
