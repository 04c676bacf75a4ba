#!/usr/bin/env bash
# Load run of velorine-server on loopback: 50 connections over a mix of an operator's requests against the
# demonstration data, once on SQLite and once on a throwaway PostgreSQL. Prints requests per second and the
# p50/p99 latencies. Usage: load.sh PATH/TO/velorine-server (a Release build measures what matters).
set -euo pipefail
server=${1:?usage: load.sh PATH/TO/velorine-server}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
connections=${VELORINE_BENCH_CONNECTIONS:-50}
seconds=${VELORINE_BENCH_SECONDS:-15}
threads=2
requests=${VELORINE_BENCH_REQUESTS:-20000}
command -v wrk >/dev/null || { echo "wrk is missing (apt-get install wrk)" >&2; exit 1; }

work=$(mktemp -d /tmp/velorine-bench.XXXXXX)
server_pid=
stop_server() {
    if [ -n "$server_pid" ]; then
        kill "$server_pid" 2>/dev/null || true
        wait "$server_pid" 2>/dev/null || true
        server_pid=
    fi
}
source "$root/scripts/lib/postgres.sh"
cleanup() { stop_server; pg_stop; rm -rf "$work"; }
trap cleanup EXIT

json_field() { python3 -c "import json, sys; print($1)"; }

# run LABEL [velorine-server settings…]
run() {
    local label=$1
    shift
    local data="$work/$label"
    mkdir -p "$data"
    "$server" --data-dir "$data" --port 0 --demo "$@" >"$data/accounts" 2>"$data/log" &
    server_pid=$!
    local url=
    for _ in $(seq 1 300); do
        url=$(grep -o 'http://127\.0\.0\.1:[0-9]*' "$data/log" | head -n 1 || true)
        [ -n "$url" ] && break
        kill -0 "$server_pid" 2>/dev/null || { cat "$data/log" >&2; exit 1; }
        sleep 0.1
    done
    [ -n "$url" ] || { echo "velorine-server did not start" >&2; exit 1; }

    local email password token
    read -r _ email password < <(grep OPERATRICE "$data/accounts" | head -n 1)
    token=$(curl -sf "$url/auth/login" -H 'Content-Type: application/json' \
        -d "{\"email\": \"$email\", \"password\": \"$password\"}" | json_field 'json.load(sys.stdin)["access_token"]')
    export VELORINE_TOKEN=$token
    export VELORINE_CENTRE
    VELORINE_CENTRE=$(curl -sf "$url/centre/my-centres" -H "Authorization: Bearer $token" |
        json_field 'json.load(sys.stdin)[0]["id_centre"]')
    read -r VELORINE_SPECIALITE VELORINE_MOTIF < <(curl -sf "$url/centre/$VELORINE_CENTRE/specialites" \
        -H "Authorization: Bearer $token" |
        json_field '" ".join(str(v) for v in (lambda s: (s["id_specialite"], s["motifs"][0]["id_motif"]))(
            next(s for s in json.load(sys.stdin) if s["motifs"])))')
    export VELORINE_SPECIALITE VELORINE_MOTIF
    export VELORINE_REQUESTS_PER_THREAD=$((requests / threads))

    printf '%-11s ' "$label :"
    wrk -t "$threads" -c "$connections" -d "${seconds}s" --timeout 10s -s "$here/mix.lua" "$url" | tail -n 1
    stop_server
}

echo "velorine-server : $connections connexions, au plus $requests requêtes en ${seconds} s"
run sqlite
# Under /tmp on its own: the postgres account must reach it.
pg_start "$(mktemp -d /tmp/velorine-bench-pg.XXXXXX)"
run postgresql --database "$VELORINE_TEST_PG_URL"
