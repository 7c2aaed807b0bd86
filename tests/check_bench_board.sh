#!/usr/bin/env bash
# Translates boards made by the benchmark's generator (bench/generate_board.cc)
# and checks that their design files are well formed for a router.
#
#   bash tests/check_bench_board.sh GENERATOR TRANSLATOR CHECKER
set -euo pipefail
if [ $# -ne 3 ]; then
  echo "usage: check_bench_board.sh GENERATOR TRANSLATOR CHECKER" >&2
  exit 2
fi
gen=$1
bin=$2
check=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Parts, wires (as many vias) and outline pieces: the smoke board of
# bench/run, one a few times larger, and that one with its nets listed in
# scrambled order.
for size in "20 200 8" "150 3000 40" "150 3000 40 scrambled"; do
  # shellcheck disable=SC2086 # the numbers are arguments of their own
  "$gen" $size >"$work/board.pcb"
  if ! "$bin" "$work/board.pcb" -o "$work/board.dsn" -log "$work/board.log" >/dev/null; then
    echo "check_bench_board: the board $size did not translate; the end of its log:" >&2
    tail -n 5 "$work/board.log" >&2
    exit 1
  fi
  echo "board $size:"
  "$check" "$work/board.dsn"
done
