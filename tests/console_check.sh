#!/usr/bin/env bash
# Runs the translator with standard output closed or full, where the log
# cannot be written: standard error must say so, the exit status must be 1,
# and a design file written completely must be kept.
# Usage: tests/console_check.sh BINARY SOURCE_DIR
set -uo pipefail

binary=${1:?usage: $0 BINARY SOURCE_DIR}
source=${2:?usage: $0 BINARY SOURCE_DIR}
work=$(mktemp -d "${TMPDIR:-/tmp}/orvex-console-XXXXXX")
trap 'rm -rf "$work"' EXIT
cp "$source/examples/demo.pcb" "$work/demo.pcb"
cd "$work"

fail() {
  echo "$0: $*" >&2
  exit 1
}

check() {
  local what=$1 expected=$2 status=$3
  [ "$status" -eq 1 ] || fail "$what: exit status $status, expected 1"
  [ "$(cat err)" = "$expected" ] || fail "$what: standard error was: $(cat err)"
  tail -n 1 demo.dsn | grep -qx ')' || fail "$what: the design file is not complete"
  rm -f demo.dsn err
}

"$binary" demo.pcb -o demo.dsn >&- 2>err
check "closed standard output" \
  "orvex2korvanth: cannot write the log to standard output: Bad file descriptor" $?

"$binary" demo.pcb -o demo.dsn >/dev/full 2>err
check "full standard output" \
  "orvex2korvanth: cannot write the log to standard output: No space left on device" $?

# --version on a closed standard output fails too.
"$binary" --version >&- 2>err
status=$?
[ "$status" -eq 1 ] || fail "--version on a closed standard output: exit status $status"
grep -q '^orvex2korvanth: cannot write to standard output: ' err || fail "--version: $(cat err)"
exit 0
