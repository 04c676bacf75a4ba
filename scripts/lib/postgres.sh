# A throwaway PostgreSQL server on a free loopback port, for the storage tests.
# pg_start DIR sets VELORINE_TEST_PG_URL; pg_stop stops the server and removes its folder.

pg_bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
pg_dir=
pg_as=()

pg_start() {
    pg_dir=$1
    rm -rf "$pg_dir"
    mkdir -p "$pg_dir"
    # PostgreSQL refuses to run as root: run it as the postgres account then.
    if [ "$(id -u)" -eq 0 ]; then
        chown postgres: "$pg_dir"
        pg_as=(runuser -u postgres --)
    fi
    local port
    port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    "${pg_as[@]}" "$pg_bin/initdb" -D "$pg_dir/data" -U postgres --auth=trust -E UTF8 --locale=C.UTF-8 >/dev/null
    "${pg_as[@]}" "$pg_bin/pg_ctl" -D "$pg_dir/data" -l "$pg_dir/log" -w \
        -o "-c listen_addresses=127.0.0.1 -p $port -k $pg_dir -c fsync=off" start >/dev/null
    VELORINE_TEST_PG_URL="postgresql://postgres@127.0.0.1:$port/postgres"
}

pg_stop() {
    [ -n "$pg_dir" ] && [ -d "$pg_dir/data" ] || return 0
    "${pg_as[@]}" "$pg_bin/pg_ctl" -D "$pg_dir/data" -m fast stop >/dev/null 2>&1 || true
    rm -rf "$pg_dir"
}
