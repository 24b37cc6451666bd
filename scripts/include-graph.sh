#!/usr/bin/env bash
# Prints which folder of the program includes which, counted from the
# sources: one line per pair, "from -> to: N include lines". Run from the
# repository folder, or name a git revision to count that tree instead:
#
#   scripts/include-graph.sh            # the working tree
#   scripts/include-graph.sh HEAD~10    # an earlier revision
set -euo pipefail
cd "$(dirname "$0")/.."
folders='data|toolkit|beds|movement|billing|records|contacts|shell|app'
list() {
    if [ $# -gt 0 ]; then
        git ls-tree -r --name-only "$1"
    else
        git ls-files --cached --others --exclude-standard
    fi
}
show() {
    if [ $# -gt 1 ]; then git show "$2:$1"; else cat "$1"; fi
}
list "$@" | grep -E "^($folders)/[^/]+\.(h|cpp)$" | while read -r file; do
    from=${file%%/*}
    show "$file" "$@" | sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([a-z]+)\/.*/\1/p' |
        while read -r to; do
            if [ "$to" != "$from" ]; then echo "$from -> $to"; fi
        done
done | sort | uniq -c | awk '{ printf "%s %s %s: %d\n", $2, $3, $4, $1 }'
