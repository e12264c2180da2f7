# Sourced by the benchmarks that run the real client: starts zk-sim for one case.
#
#   start_simulator FOLDER KEYFILE [SIMULATOR ARGS...]
#
# starts "$bin/zk-sim" with its data in FOLDER/sim on loopback and waits up to 30 s for its
# ready line; sets sim (its pid), site and ca (the site and the authority the client is to
# trust). False, with the simulator stopped, when it never said where it listens.
start_simulator() {
    local dir=$1 key=$2 line="" i
    shift 2
    "$bin/zk-sim" --data-dir "$dir/sim" --push-key-file "$key" "$@" >"$dir/ready" \
        2>"$dir/sim.log" &
    sim=$!
    for ((i = 0; i < 300; i++)); do
        line=$(head -n 1 "$dir/ready" 2>/dev/null || true)
        [ -n "$line" ] && break
        sleep 0.1
    done
    site=$(sed -n 's/.*"site": *"\([^"]*\)".*/\1/p' <<<"$line")
    ca=$(sed -n 's/.*"ca": *"\([^"]*\)".*/\1/p' <<<"$line")
    if [ -z "$site" ]; then
        kill "$sim" 2>/dev/null || true
        return 1
    fi
}
