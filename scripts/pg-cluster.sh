#!/usr/bin/env bash
# A private PostgreSQL cluster for a test run, in a temporary folder of its
# own: its data, and its unix socket, in that folder only; a free port on the
# loopback address too. Run as root, the server runs as the unprivileged user
# nobody (the server refuses to run as root).
#
#   pg-cluster.sh start     makes and starts a cluster, prints the lines to
#                           eval: WARDLYN_TEST_SERVER (a libpq connection
#                           string to its maintenance database, as the
#                           cluster's superuser) and WARDLYN_TEST_CLUSTER
#                           (the folder)
#   pg-cluster.sh stop DIR  stops the cluster in DIR and removes DIR
set -euo pipefail

bin="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)"
if [ -z "$bin" ] || [ ! -x "$bin/initdb" ]; then
    echo "pg-cluster.sh: no PostgreSQL server installed (scripts/install-deps.sh installs it)" >&2
    exit 1
fi

as_owner=()
if [ "$(id -u)" -eq 0 ]; then
    as_owner=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
fi

free_port() {
    local port
    for _ in $(seq 1 200); do
        port=$((20000 + RANDOM % 30000))
        # Nobody answers on it: the connection is refused.
        if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
            echo "$port"
            return 0
        fi
    done
    return 1
}

start() {
    local dir port
    dir="$(mktemp -d "${TMPDIR:-/tmp}/wardlyn-pg.XXXXXX")"
    if [ ${#as_owner[@]} -gt 0 ]; then
        chown nobody:nogroup "$dir"
    fi
    chmod 0700 "$dir"
    mkdir "$dir/socket" "$dir/data"
    if [ ${#as_owner[@]} -gt 0 ]; then
        chown nobody:nogroup "$dir/socket" "$dir/data"
    fi
    chmod 0700 "$dir/data"
    "${as_owner[@]}" "$bin/initdb" -D "$dir/data" -U wardlyn --auth=trust -E UTF8 \
        --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 || {
        cat "$dir/initdb.log" >&2
        exit 1
    }
    port="$(free_port)"
    "${as_owner[@]}" "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
        -o "-c listen_addresses=127.0.0.1 -c port=$port -c unix_socket_directories=$dir/socket -c fsync=off -c max_connections=200" \
        start >/dev/null || {
        cat "$dir/server.log" >&2
        exit 1
    }
    echo "export WARDLYN_TEST_SERVER='host=$dir/socket port=$port user=wardlyn dbname=postgres'"
    echo "export WARDLYN_TEST_CLUSTER='$dir'"
}

stop() {
    local dir="${1:?pg-cluster.sh stop DIR}"
    case "$dir" in
    */wardlyn-pg.*) ;;
    *)
        echo "pg-cluster.sh: $dir is no cluster folder of this script" >&2
        exit 1
        ;;
    esac
    if [ -d "$dir/data" ]; then
        "${as_owner[@]}" "$bin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$dir"
}

case "${1:-}" in
start) start ;;
stop) stop "${2:-}" ;;
*)
    echo "usage: pg-cluster.sh start | stop DIR" >&2
    exit 2
    ;;
esac
