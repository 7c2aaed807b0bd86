#!/usr/bin/env bash
# Hostile inputs and a failing environment, end to end: every run must end
# with exit status 0 or 1 and a clear "#" line in its log, within a time
# limit, and a failed run must leave no design file. Big inputs are made
# here, never kept in the tree.
#
#   bash tests/hostile.sh BINARY SOURCE_DIR [sanitized]
# With "sanitized" the runs under a low ulimit -v are left out (the
# sanitizers reserve far more address space than any such limit allows).
set -uo pipefail

binary="$(realpath "$1")"
source_dir="$(realpath "$2")"
sanitized="${3:-}"
designs="$source_dir/tests/designs"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# run NAME LIMIT ARGS... : runs the translator in a folder of its own with a
# time limit; sets status, log (the log file, or standard output without
# -log) and dir.
run() {
  local name="$1" limit="$2"
  shift 2
  dir="$work/$name"
  mkdir -p "$dir"
  (
    cd "$dir" || exit 1
    if [ -n "${address_space_kb:-}" ]; then ulimit -v "$address_space_kb"; fi
    timeout "$limit" "$binary" "$@" </dev/null >stdout 2>stderr
  )
  status=$?
  if [ -f "$dir/$name.log" ]; then log="$dir/$name.log"; else log="$dir/stdout"; fi
}

# expect NAME STATUS PATTERN : the last run ended with STATUS, its log has a
# line matching PATTERN, standard error is empty, and a failed run left no
# design file NAME.dsn.
expect() {
  local name="$1" want="$2" pattern="$3"
  if [ "$status" -ge 124 ]; then
    fail "$name: crashed, hung or was killed (status $status)"
    return
  fi
  [ "$status" -eq "$want" ] || fail "$name: status $status, expected $want"
  grep -Eq -- "$pattern" "$log" || fail "$name: no log line matching '$pattern'"
  # Standard error holds nothing after a complete run, and after a failed
  # one the one line that says so (pointing to the log file, if any).
  if [ "$status" -eq 0 ] && [ -s "$dir/stderr" ]; then
    fail "$name: standard error: $(head -c 300 "$dir/stderr")"
  fi
  if [ "$status" -ne 0 ] && ! { [ "$(wc -l <"$dir/stderr")" -eq 1 ] &&
    grep -Eq '^orvex2korvanth: translation of .* failed(; see .*)?$' "$dir/stderr"; }; then
    fail "$name: standard error: $(head -c 300 "$dir/stderr")"
  fi
  if [ "$want" -ne 0 ] && [ -e "$dir/$name.dsn" ]; then fail "$name: a design file was left"; fi
}

abort='^# ERROR: reading of file .* aborted on line [0-9]+\.'
complete='^# The ORVEX to Korvanth translation is complete\.'
outline="$designs/outline.pcb"

# A complete design with `text` put in front of its sections, as one line.
with_first_line() {
  head -n 1 "$outline" | tr -d '\n'
  printf ' %s\n' "$1"
  tail -n +2 "$outline"
}

# An empty file; binary garbage with and without NUL bytes.
: >empty.pcb
run empty 10 "$work/empty.pcb" -o empty.dsn -log empty.log
expect empty 1 "$abort"
python3 -c "
import random, sys
r = random.Random(15)
sys.stdout.buffer.write(bytes(r.randrange(256) for _ in range(200000)))" >garbage.pcb
run garbage 10 "$work/garbage.pcb" -o garbage.dsn -log garbage.log
expect garbage 1 "$abort"
python3 -c "
import random, sys
r = random.Random(16)
sys.stdout.buffer.write(b'ORVEX_ASCII ' + bytes(r.randrange(1, 256) for _ in range(200000)))" >noise.pcb
run noise 10 "$work/noise.pcb" -o noise.dsn -log noise.log
expect noise 1 "$abort"

# A NUL byte: /dev/zero as the input fails at once on its first line.
run zero 10 /dev/zero -o zero.dsn -log zero.log
expect zero 1 '^# ERROR: /dev/zero:1: NUL byte in the input\.$'
grep -q 'aborted on line 1\.' "$log" || fail "zero: the abort line does not name line 1"

# A 10 MB line; a 5000-character token; a 30-digit number.
with_first_line "(junk $(head -c 5000000 /dev/zero | tr '\0' 'a' | sed 's/a\{100\}/& /g'))" >long_line.pcb
run long_line 20 "$work/long_line.pcb" -o long_line.dsn -log long_line.log
expect long_line 0 "$complete"
with_first_line "(netlist \"N\" (net \"$(head -c 5000 /dev/zero | tr '\0' 'n')\"))" >long_token.pcb
run long_token 10 "$work/long_token.pcb" -o long_token.dsn -log long_token.log
expect long_token 0 "$complete"
sed 's/(pt 100 0) (pt 100 50)/(pt 123456789012345678901234567890 0) (pt 100 50)/' "$outline" >digits.pcb
run digits 10 "$work/digits.pcb" -o digits.dsn -log digits.log
expect digits 0 "$complete"
grep -q '1.23457e+29' digits/digits.dsn || fail "digits: the number is not written as 1.23457e+29"

# A million nested parentheses inside an unknown section and inside a known one.
open_million="$(head -c 1000000 /dev/zero | tr '\0' '(')"
close_million="$(head -c 1000000 /dev/zero | tr '\0' ')')"
with_first_line "(junk $open_million$close_million)" >deep_unknown.pcb
run deep_unknown 20 "$work/deep_unknown.pcb" -o deep_unknown.dsn -log deep_unknown.log
expect deep_unknown 0 "$complete"
with_first_line "(library \"L\" (junk $open_million$close_million))" >deep_known.pcb
run deep_known 20 "$work/deep_known.pcb" -o deep_known.dsn -log deep_known.log
expect deep_known 0 "$complete"
unset open_million close_million

# CR-only and mixed line ends. A carriage return alone ends no line: the
# file is one line, and its header's words run into each other.
tr '\n' '\r' <"$outline" >cr_only.pcb
run cr_only 10 "$work/cr_only.pcb" -o cr_only.dsn -log cr_only.log
expect cr_only 1 "$abort"
awk 'NR % 2 { printf "%s\r\n", $0; next } { printf "%s\n", $0 }' "$outline" >mixed_ends.pcb
run mixed_ends 10 "$work/mixed_ends.pcb" -o mixed_ends.dsn -log mixed_ends.log
expect mixed_ends 0 "$complete"
cmp -s mixed_ends/mixed_ends.dsn <(sed 's/^(PCB .*/(PCB mixed/' "$designs/outline.dsn" |
  sed "s|^(PCB mixed|(PCB $work/mixed_ends.pcb|") || fail "mixed_ends: not the design of outline.pcb"

# (Every prefix of small designs is translated in process by
# src/driver/hostile_test.cc: a process for each would take too long here.)

# The input is a directory, missing, unreadable, or a named pipe.
mkdir -p a_folder.pcb
run folder 10 "$work/a_folder.pcb" -o folder.dsn -log folder.log
expect folder 1 "$abort"
run missing 10 "$work/no_such.pcb" -o missing.dsn -log missing.log
expect missing 1 '^# ERROR: cannot open file .*no_such.pcb'
if [ "$(id -u)" -ne 0 ]; then
  cp "$outline" unreadable.pcb
  chmod 000 unreadable.pcb
  run unreadable 10 "$work/unreadable.pcb" -o unreadable.dsn -log unreadable.log
  expect unreadable 1 '^# ERROR: cannot open file .*unreadable.pcb'
fi
mkfifo pipe.pcb
cat "$outline" >pipe.pcb &
run pipe 10 "$work/pipe.pcb" -o pipe.dsn -log pipe.log
expect pipe 0 "$complete"
wait

# The design file in a folder that does not exist, and on a full device.
run no_folder 10 "$outline" -o "$work/no/such/folder/out.dsn" -log no_folder.log
expect no_folder 1 '^Unable to write to file .*out.dsn'
run full 10 "$outline" -o /dev/full -log full.log
expect full 1 '^Unable to write to file /dev/full'

# The design file would overwrite the input, or the input is the existing
# design file, through a hard link, a symbolic link or another spelling: the
# run is refused and both files keep every byte.
same() {
  local name="$1"
  shift
  expect "$name" 1 '^# ERROR: Input and output files have same names\.$'
  cmp -s "$dir/in.pcb" "$outline" || fail "$name: the input was changed"
  if [ -e "$dir/old.dsn" ]; then
    [ "$(cat "$dir/old.dsn")" = "previous design" ] || fail "$name: the existing design was changed"
  fi
}
mkdir -p hard_link && cp "$outline" hard_link/in.pcb && ln hard_link/in.pcb hard_link/out.dsn
run hard_link 10 in.pcb -o out.dsn
same hard_link
mkdir -p output_link && cp "$outline" output_link/in.pcb && ln -s in.pcb output_link/out.dsn
run output_link 10 in.pcb -o out.dsn
same output_link
mkdir -p default_link && cp "$outline" default_link/in.pcb && ln -s in.pcb default_link/in.dsn
run default_link 10 in.pcb
same default_link
mkdir -p folder_link/sub && cp "$outline" folder_link/in.pcb && ln -s .. folder_link/sub/up
run folder_link 10 in.pcb -o sub/up/./in.pcb
same folder_link
mkdir -p input_link && cp "$outline" input_link/in.pcb && echo "previous design" >input_link/old.dsn
ln -s old.dsn input_link/link.pcb
run input_link 10 link.pcb -o old.dsn
same input_link
mkdir -p input_hard_link && cp "$outline" input_hard_link/in.pcb
echo "previous design" >input_hard_link/old.dsn && ln input_hard_link/old.dsn input_hard_link/link.pcb
run input_hard_link 10 link.pcb -o ./old.dsn
same input_hard_link

# Many layers: each joins its list in constant time (a walk for each took
# about a minute here).
python3 -c "
print('ORVEX_ASCII \"many_layers.pcb\"')
print('(asciiHeader (fileUnits mil))')
print('(pcbDesign \"many_layers\"')
print('  (layerDef \"Top\" (layerNum 1) (layerType Signal))')
print('  (layerDef \"Bottom\" (layerNum 2) (layerType Signal))')
for i in range(100000):
    print('  (layerDef \"L%d\" (layerNum %d) (layerType Signal))' % (i, 10 + i % 30000))
print('  (layerDef \"Board\" (layerNum 3))')
print('  (layerContents (layerNumRef 3) (line (pt 0 0) (pt 100 0)) (line (pt 100 0) (pt 100 50))')
print('    (line (pt 0 50) (pt 100 50)) (line (pt 0 0) (pt 0 50)))')
print(')')" >many_layers.pcb
run many_layers 20 "$work/many_layers.pcb" -o many_layers.dsn -log many_layers.log
expect many_layers 0 "$complete"
layers=$(grep -c '^  (layer ' many_layers/many_layers.dsn 2>/dev/null)
[ "${layers:-0}" -eq 100002 ] || fail "many_layers: ${layers:-no} layers written, not 100002"

if [ "$sanitized" != "sanitized" ]; then
  # A line that cannot be held fails the read (message 1, then the abort
  # line) instead of ending the input: here 120 MB after a complete design,
  # under 100 MB of address space.
  mkfifo huge.pcb
  { cat "$outline"; head -c 120000000 /dev/zero | tr '\0' 'a'; echo; } >huge.pcb 2>/dev/null &
  address_space_kb=100000 run huge 20 "$work/huge.pcb" -o huge.dsn -log huge.log
  expect huge 1 "$abort"
  grep -q '^# ERROR: memory shortage' "$log" || fail "huge: no memory-shortage line"
  wait

  # A design written on one line of 20 MB (ten million nested parentheses in
  # an unknown section) is read in well under 200 MB of address space.
  {
    printf 'ORVEX_ASCII (asciiHeader (fileUnits mil)) (junk '
    head -c 10000000 /dev/zero | tr '\0' '('
    head -c 10000000 /dev/zero | tr '\0' ')'
    printf ') '
    tail -n +6 "$outline" | tr '\n' ' '
    echo
  } >one_line.pcb
  address_space_kb=200000 run one_line 20 "$work/one_line.pcb" -o one_line.dsn -log one_line.log
  expect one_line 0 "$complete"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures hostile-input check(s) failed"
  exit 1
fi
echo "all hostile-input checks passed"
