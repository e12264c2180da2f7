#!/usr/bin/env bash
# Frames and CPU of the real client in a window (Xvfb) against the simulator, on one page at a
# time, with the market standing still or pushing; no input once the page is shown.
#
#   bench/window-frames.sh [--seconds N] [--jobs N] [--scales "1 2"] [CASE ...]
#
# A case is PAGE@PUSH, PUSH the simulator's seconds between pushes (0: none), e.g. index@0,
# ranking@0.2; without cases, every page still and the lists pushed. Each case runs in its own
# simulator, X server and client; the client opens the page through a script, waits for it to
# settle, then the frames it draws (its ZK_FRAME_LOG) and the CPU it uses (/proc/PID/stat) are
# counted over N seconds (60 unless told). One line a case:
#
#   page push scale frames/s cpu% draw-ms(median) draw-ms(max) drawn(share of the window)
#
# Loopback only: the simulator listens on 127.0.0.1, the client is pointed at it.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bin=${ZK_BIN:-$root/build/release/bin}
seconds=60
jobs=3
scales="1 2"
settle=${ZK_SETTLE_SECONDS:-8}
cases=()
while [ $# -gt 0 ]; do
    case "$1" in
        --seconds) seconds=$2; shift 2 ;;
        --jobs) jobs=$2; shift 2 ;;
        --scales) scales=$2; shift 2 ;;
        *) cases+=("$1"); shift ;;
    esac
done
[ ${#cases[@]} -gt 0 ] || cases=(home@0 index@0 ranking@0 mystocks@0 quote@0 kline@0 news@0
    index@1 index@0.2 ranking@1 ranking@0.2)
[ -x "$bin/zk-client" ] && [ -x "$bin/zk-sim" ] || {
    echo "window-frames: build zk-client and zk-sim first (./zk build)" >&2
    exit 1
}

# The user's steps to each page from the main screen (the home page).
steps_for() {
    case "$1" in
        home) echo "wait 2" ;;
        index) printf 'tap 行情\nwait 1\ntap 大盘\nexpect 恒生指数\n' ;;
        ranking) printf 'tap 行情\nwait 1\ntap 排名\nexpect 沪深A股-涨幅\n' ;;
        mystocks) printf 'tap 行情\nwait 1\ntap 自选\nwait 1\n' ;;
        quote) printf 'tap 行情\nwait 1\ntap 大盘\nexpect 恒生指数\nwait 1\ntap 恒生指数\nwait 1\n' ;;
        kline) printf 'tap 行情\nwait 1\ntap 大盘\nexpect 恒生指数\nwait 1\ntap 恒生指数\nwait 1\ntap K线\nexpect 分时\n' ;;
        news) printf 'tap 资讯\nwait 1\n' ;;
        *) echo "window-frames: no page $1" >&2; return 1 ;;
    esac
}

# shellcheck source=bench/simulator.sh
. "$root/bench/simulator.sh"

cpu_ticks() {  # pid: user + system time in clock ticks
    awk '{print $14 + $15}' "/proc/$1/stat"
}

run_case() {  # page push scale work-folder display-number
    local page=$1 push=$2 scale=$3 dir=$4 display=$5 i sim site ca
    mkdir -p "$dir"
    if ! start_simulator "$dir" "$root/build/release/keys/pushkey.hex" --demo-holdings \
        --push-interval "$push"; then
        echo "$page $push $scale simulator-failed"
        return
    fi
    {
        echo "patience 60"
        echo "expect 行情"
        echo "wait 3"
        steps_for "$page"
        echo "wait $settle"
        echo "screenshot $dir/settled.png"
        echo "wait $((seconds + 30))"
    } >"$dir/script"
    : >"$dir/frames"
    (TZ=Asia/Shanghai ZK_FRAME_LOG="$dir/frames" xvfb-run -a -n "$display" -s '-screen 0 2100x1600x24' \
        bash -c 'echo $$ >"$0/pid"; exec "$@"' "$dir" \
        "$bin/zk-client" --bundle "$root/build/release/bundle" --data-dir "$dir/data" \
        --set "site_current=$site" --set "ssl-trust-file=$ca" --window --scale "$scale" \
        --script "$dir/script" >"$dir/client.log" 2>&1 || true) &
    local runner=$!
    for ((i = 0; i < 1200; i++)); do
        [ -f "$dir/settled.png" ] && break
        kill -0 "$runner" 2>/dev/null || break
        sleep 0.1
    done
    if [ ! -f "$dir/settled.png" ]; then
        echo "$page $push $scale script-failed ($dir/client.log)"
        kill "$sim" 2>/dev/null || true
        wait "$runner" 2>/dev/null || true
        return
    fi
    local pid t0 t1 c0 c1 f0 f1 hz
    pid=$(cat "$dir/pid")
    hz=$(getconf CLK_TCK)
    t0=$(date +%s.%N)
    c0=$(cpu_ticks "$pid")
    f0=$(wc -l <"$dir/frames")
    if [ -n "${ZK_PERF:-}" ]; then
        # Where the time goes: perf's samples of the client over the case, into $ZK_PERF.PAGE.
        perf record -q -F 499 --call-graph dwarf,32768 -p "$pid" -o "$ZK_PERF.$page" \
            -- sleep "$seconds" >/dev/null 2>&1
    else
        sleep "$seconds"
    fi
    t1=$(date +%s.%N)
    c1=$(cpu_ticks "$pid")
    f1=$(wc -l <"$dir/frames")
    kill "$pid" 2>/dev/null || true
    wait "$runner" 2>/dev/null || true
    kill "$sim" 2>/dev/null || true
    wait "$sim" 2>/dev/null || true
    local stats share
    stats=$(sed -n "$((f0 + 1)),${f1}p" "$dir/frames" | awk '{print $2}' | sort -n |
        awk '{a[NR] = $1} END {if (NR == 0) print "- -"; else print a[int((NR + 1) / 2)], a[NR]}')
    # The share of the window drawn again, on average (logged by the client since it draws only
    # what changed; a whole window before).
    share=$(sed -n "$((f0 + 1)),${f1}p" "$dir/frames" |
        awk '{n++; if (NF >= 3) s += $3; else s += 1024 * 768}
             END {if (n == 0) print "-"; else printf "%.3f", s / n / (1024 * 768)}')
    awk -v page="$page" -v push="$push" -v scale="$scale" -v f=$((f1 - f0)) -v c=$((c1 - c0)) \
        -v hz="$hz" -v t0="$t0" -v t1="$t1" -v stats="$stats" -v share="$share" 'BEGIN {
            split(stats, s, " ")
            printf "%-9s %-4s %s %7.1f %6.1f %8s %8s %6s\n", page, push, scale, f / (t1 - t0),
                100 * c / hz / (t1 - t0), s[1], s[2], share
        }'
}

work=$(mktemp -d)
# ZK_KEEP=1 keeps the cases' folders (logs, scripts, the settled screenshots); ZK_PERF=FILE
# records perf's samples of the client over each case into FILE.PAGE.
[ -n "${ZK_KEEP:-}" ] || trap 'rm -rf "$work"' EXIT
echo "page      push scale frames/s  cpu%  draw-ms  max-ms  drawn   (${seconds} s a case)"
n=0
for scale in $scales; do
    for c in "${cases[@]}"; do
        n=$((n + 1))
        # Displays far apart, so that cases starting together do not pick the same one.
        run_case "${c%@*}" "${c#*@}" "$scale" "$work/$n" $((100 + 10 * n)) >"$work/$n.out" &
        while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
    done
done
wait
for ((i = 1; i <= n; i++)); do cat "$work/$i.out"; done
