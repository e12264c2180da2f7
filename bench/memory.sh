#!/usr/bin/env bash
# Memory of the real client against the simulator, read from /proc once a page has settled:
# headless and in a window (Xvfb), on the home page and after a trade login.
#
#   bench/memory.sh [--settle N] [--jobs N] [CASE ...]
#
# A case is PAGE@MODE, MODE one of headless, window1, window2 (the window at scale 1 or 2), PAGE
# home, login, web (the trader tab's web page) or rested (that page, then the home page until the
# web engine has rested); without cases, home@headless home@window1 home@window2 login@window1. Each case
# runs in its own simulator (and X server); the client opens the page through a script, waits N
# seconds (8 unless told), then its resident memory (VmRSS), its peak (VmHWM) and the resident
# memory of the processes it started (the web engine's) are read. One line a case, in MiB:
#
#   page mode rss peak children(rss) children(count) engine(its library mapped: yes or no)
#
# ZK_BIN picks the programs (build/release/bin unless told), so that an old and a new tree can be
# measured side by side. Loopback only: the simulator listens on 127.0.0.1.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bin=${ZK_BIN:-$root/build/release/bin}
bundle=${ZK_BUNDLE:-$(dirname "$bin")/bundle}
settle=8
jobs=2
cases=()
while [ $# -gt 0 ]; do
    case "$1" in
        --settle) settle=$2; shift 2 ;;
        --jobs) jobs=$2; shift 2 ;;
        *) cases+=("$1"); shift ;;
    esac
done
[ ${#cases[@]} -gt 0 ] || cases=(home@headless home@window1 home@window2 login@window1)
[ -x "$bin/zk-client" ] && [ -x "$bin/zk-sim" ] || {
    echo "memory: build zk-client and zk-sim first (./zk build)" >&2
    exit 1
}

steps_for() {
    case "$1" in
        home) echo "settle" ;;
        web) printf '%s\n' "tap 操盘必读" "expect-part 华石化工" "settle" ;;
        rested) printf '%s\n' "tap 操盘必读" "expect-part 华石化工" "settle" "tap 首页" "settle" ;;
        login) printf '%s\n' "tap 交易" "expect 请输入账号" "tap 请输入账号" "type 310001001" \
            "tap 请输入密码" "type 135790" "tap 确定" "expect 证券交易" "settle" ;;
        *) echo "memory: no page $1" >&2; return 1 ;;
    esac
}

# shellcheck source=bench/simulator.sh
. "$root/bench/simulator.sh"

kib() {  # pid field: the /proc/PID/status field in KiB
    awk -v f="$2:" '$1 == f {print $2}' "/proc/$1/status" 2>/dev/null || echo 0
}

descendants() {  # pid: every process below it
    local child
    for child in $(cat /proc/"$1"/task/*/children 2>/dev/null); do
        echo "$child"
        descendants "$child"
    done
}

run_case() {  # page mode work-folder display-number
    local page=$1 mode=$2 dir=$3 display=$4 i sim site ca
    mkdir -p "$dir"
    if ! start_simulator "$dir" "$(dirname "$bin")/keys/pushkey.hex" --demo-holdings; then
        echo "$page $mode simulator-failed"
        return
    fi
    {
        echo "patience 60"
        echo "expect 行情"
        steps_for "$page"
        echo "wait $settle"
        echo "dump"
        echo "wait 600"
    } >"$dir/script"
    local args=(--bundle "$bundle" --data-dir "$dir/data" --set "site_current=$site"
        --set "ssl-trust-file=$ca" --set trade_secu_safety=0 --set trade_secu_centertrade=true
        --script "$dir/script")
    # The web engine rests within the case's wait once no web page shows.
    [ "$page" != rested ] || args+=(--set web_engine_rest_seconds=$((settle / 2 > 0 ? settle / 2 : 1)))
    if [ "$mode" = headless ]; then
        (TZ=Asia/Shanghai bash -c 'echo $$ >"$0/pid"; exec "$@"' "$dir" \
            "$bin/zk-client" --headless "${args[@]}" >"$dir/client.log" 2>&1 || true) &
    else
        (TZ=Asia/Shanghai xvfb-run -a -n "$display" -s '-screen 0 2100x1600x24' \
            bash -c 'echo $$ >"$0/pid"; exec "$@"' "$dir" \
            "$bin/zk-client" --window --scale "${mode#window}" "${args[@]}" \
            >"$dir/client.log" 2>&1 || true) &
    fi
    local runner=$!
    # Settled once the script has dumped its view tree.
    for ((i = 0; i < 1200; i++)); do
        grep -q "Window frame=" "$dir/client.log" 2>/dev/null && break
        kill -0 "$runner" 2>/dev/null || break
        sleep 0.1
    done
    local pid rss=0 peak=0 kids=0 count=0 child engine
    pid=$(cat "$dir/pid" 2>/dev/null || echo 0)
    if [ "$pid" != 0 ] && grep -q "Window frame=" "$dir/client.log"; then
        rss=$(kib "$pid" VmRSS)
        peak=$(kib "$pid" VmHWM)
        for child in $(descendants "$pid"); do
            kids=$((kids + $(kib "$child" VmRSS)))
            count=$((count + 1))
        done
        engine=no
        grep -q libwebkit2gtk "/proc/$pid/maps" 2>/dev/null && engine=yes
        awk -v p="$page" -v m="$mode" -v r="$rss" -v h="$peak" -v k="$kids" -v n="$count" \
            -v e="$engine" \
            'BEGIN {printf "%-6s %-9s %7.1f %7.1f %9.1f %3d  %s\n", p, m, r / 1024, h / 1024, k / 1024, n, e}'
    else
        echo "$page $mode script-failed ($dir/client.log)"
    fi
    kill "$pid" 2>/dev/null || true
    wait "$runner" 2>/dev/null || true
    kill "$sim" 2>/dev/null || true
    wait "$sim" 2>/dev/null || true
}

work=$(mktemp -d)
# ZK_KEEP=1 keeps the cases' folders (logs, scripts).
[ -n "${ZK_KEEP:-}" ] || trap 'rm -rf "$work"' EXIT
echo "page   mode          rss    peak  children  n   engine (MiB, ${settle} s after settling)"
n=0
for c in "${cases[@]}"; do
    n=$((n + 1))
    run_case "${c%@*}" "${c#*@}" "$work/$n" $((150 + 10 * n)) >"$work/$n.out" &
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
done
wait
for ((i = 1; i <= n; i++)); do cat "$work/$i.out"; done
