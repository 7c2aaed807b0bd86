#!/usr/bin/env bash
# Faults of the environment while a design is read and written, end to end:
# a failing read of the input, interruptions while the design file is being
# written, a closed pipe and a file size limit as the design file's place,
# the syncs of a replaced file, a replaced file's other names, owner and
# group, a folder that refuses a new file, and an output link pointed at the
# input while the input is read. The read error, the interruptions, the
# delay and the look at the syncs come from strace, which runs the
# translator and injects them into its system calls.
#
#   bash tests/faults.sh TRANSLATOR GENERATOR SOURCE_DIR
set -uo pipefail

binary="$(realpath "$1")"
generator="$(realpath "$2")"
source_dir="$(realpath "$3")"
if ! command -v strace >/dev/null 2>&1; then
  echo "faults: strace is needed (apt-get install strace)"
  exit 1
fi
# The leak check of the sanitizers cannot run under strace: it is left out.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# The files of a folder other than the ones named: a temporary left behind.
others() {
  local dir="$1"
  shift
  local file name keep
  for file in "$dir"/* "$dir"/.[!.]*; do
    [ -e "$file" ] || [ -L "$file" ] || continue
    name="${file##*/}"
    keep=0
    for known in "$@"; do [ "$name" = "$known" ] && keep=1; done
    [ "$keep" -eq 1 ] || echo "$name"
  done
}

# A board whose design file is over 2 MB, so that it is written in more than
# one block (the log's few lines wait in its buffer until the end).
"$generator" 200 20000 >big.pcb
# Which write of the run's main thread is the first one into the new design
# file (a sanitizer may write something of its own before): strace counts the
# calls of each thread apart.
mkdir count && cp big.pcb count/
(cd count && strace -f -qq -o ../count.trace -e trace=openat,write \
  "$binary" big.pcb -o out.dsn -log out.log >stdout 2>stderr)
first_write=$(python3 - count.trace <<'EOF'
import re, sys
main, fd, writes = None, None, 0
for line in open(sys.argv[1]):
    pid = line.split()[0]
    main = main or pid
    if pid != main:
        continue
    m = re.search(r'openat\(AT_FDCWD, "\.out\.dsn\.\w{6}".* = (\d+)$', line)
    if m:
        fd = m.group(1)
    if ' write(' in line:
        writes += 1
        if fd is not None and re.search(r' write\(' + fd + r',', line):
            print(writes)
            break
EOF
)
[ -n "$first_write" ] || { echo "faults: no write into the design file was seen"; exit 1; }
# The outline board of the end-to-end designs, for small runs.
outline="$source_dir/tests/designs/outline.pcb"

# 1. A read of the input that fails half-way fails the reading. The input is
# a header of 58 bytes on three lines (22 + 30 + 6), then lines of 64 bytes.
# The file is read in blocks of 1048576 bytes and the second read fails: the
# line being read then is the one holding byte 1048576 (counted from 0),
# filler line floor((1048576 - 58) / 64) + 1 = 16384, line 3 + 16384 = 16387
# of the file.
python3 - "$outline" >eio.pcb <<'EOF'
import sys
out = sys.stdout
out.write('ORVEX_ASCII "eio.pcb"\n(asciiHeader (fileUnits mil))\n(junk\n')
for _ in range(40000):
    out.write(' ' + 'x ' * 31 + '\n')
out.write(')\n')
lines = open(sys.argv[1]).read().split('\n')
out.write('\n'.join(lines[5:]))
EOF
mkdir eio && cp eio.pcb eio/
(cd eio && strace -f -qq -o /dev/null -P "$work/eio/eio.pcb" -e trace=read -e inject=read:error=EIO:when=2 \
  "$binary" eio.pcb -o eio.dsn -log eio.log >stdout 2>stderr)
status=$?
[ "$status" -eq 1 ] || fail "read error: exit status $status, expected 1"
expected='# ERROR: eio.pcb:16387: cannot read eio.pcb (Input/output error).
# ERROR: reading of file eio.pcb aborted on line 16387.  N bytes free.'
got="$(tail -n 2 eio/eio.log | sed -E 's/[0-9]+ bytes free\./N bytes free./')"
[ "$got" = "$expected" ] || fail "read error: the log ends with: $got"
[ "$(cat eio/stderr)" = "orvex2korvanth: translation of eio.pcb failed; see eio.log" ] ||
  fail "read error: standard error: $(cat eio/stderr)"
[ -z "$(others eio eio.pcb eio.log stdout stderr)" ] || fail "read error: left $(others eio eio.pcb eio.log stdout stderr)"
# Without the fault the same file translates.
(cd eio && "$binary" eio.pcb -o eio.dsn -log eio.log >stdout 2>stderr) ||
  fail "read error: the file does not translate without the fault"

# 2. An interruption while the design file is being written: the new file
# goes, an earlier design file stays as it was, the log keeps every line and
# says why it ends, and the run ends by the signal (128 + its number).
for signal in INT TERM HUP; do
  dir="signal_$signal"
  mkdir "$dir" && cp big.pcb "$dir/" && echo "earlier design" >"$dir/out.dsn"
  (cd "$dir" && strace -f -qq -o /dev/null -e trace=write -e "inject=write:signal=SIG$signal:when=$first_write" \
    "$binary" big.pcb -o out.dsn -log out.log >stdout 2>stderr)
  status=$?
  number=$(kill -l "$signal")
  [ "$status" -eq $((128 + number)) ] || fail "SIG$signal: exit status $status, expected $((128 + number))"
  [ "$(cat "$dir/out.dsn")" = "earlier design" ] || fail "SIG$signal: the earlier design file was changed"
  left="$(others "$dir" big.pcb out.dsn out.log stdout stderr)"
  [ -z "$left" ] || fail "SIG$signal: left $left"
  # The first block of the design file is written in the wiring section,
  # the only one of more than a few lines (a megabyte is buffered).
  expected="# Writing wiring section.
# ERROR: interrupted by signal SIG$signal."
  [ "$(tail -n 2 "$dir/out.log")" = "$expected" ] || fail "SIG$signal: the log ends with: $(tail -n 2 "$dir/out.log")"
  [ "$(head -n 2 "$dir/out.log" | tail -n 1)" = "# ORVEX to Korvanth interface translator v2.1." ] ||
    fail "SIG$signal: the log lost its first lines"
  [ "$(cat "$dir/stderr")" = "orvex2korvanth: translation of big.pcb failed; see out.log" ] ||
    fail "SIG$signal: standard error: $(cat "$dir/stderr")"
done

# An interruption just before the new file takes its name (at its sync)
# leaves the name as it was too.
mkdir signal_sync && cp "$outline" signal_sync/in.pcb && echo "earlier design" >signal_sync/out.dsn
(cd signal_sync && strace -f -qq -o /dev/null -e trace=fsync -e inject=fsync:signal=SIGTERM:when=1 \
  "$binary" in.pcb -o out.dsn -log out.log >stdout 2>stderr)
status=$?
[ "$status" -eq 143 ] || fail "SIGTERM at the sync: exit status $status, expected 143"
[ "$(cat signal_sync/out.dsn)" = "earlier design" ] || fail "SIGTERM at the sync: the design file was replaced"
[ -z "$(others signal_sync in.pcb out.dsn out.log stdout stderr)" ] ||
  fail "SIGTERM at the sync: left $(others signal_sync in.pcb out.dsn out.log stdout stderr)"
[ "$(tail -n 1 signal_sync/out.log)" = "# ERROR: interrupted by signal SIGTERM." ] ||
  fail "SIGTERM at the sync: the log ends with: $(tail -n 1 signal_sync/out.log)"

# 3. A closed pipe as the design file's place: the write fails (no death by
# SIGPIPE), the log says so.
mkdir pipe && cp big.pcb pipe/
(cd pipe && "$binary" big.pcb -o /dev/stdout -log out.log 2>stderr | head -c 10 >/dev/null;
  exit "${PIPESTATUS[0]}")
status=$?
[ "$status" -eq 1 ] || fail "closed pipe: exit status $status, expected 1"
grep -qx 'Unable to write to file /dev/stdout (Broken pipe)' pipe/out.log ||
  fail "closed pipe: the log ends with: $(tail -n 1 pipe/out.log)"
# The log on a pipe closed before the run: the run says so on standard error.
(cd pipe && python3 -c '
import os, subprocess, sys
read, write = os.pipe()
os.close(read)
with open("stderr", "wb") as err:
    sys.exit(subprocess.run(sys.argv[1:], stdout=write, stderr=err).returncode)
' "$binary" big.pcb -o out.dsn)
status=$?
[ "$status" -eq 1 ] || fail "log on a closed pipe: exit status $status, expected 1"
grep -q '^orvex2korvanth: cannot write the log to standard output: Broken pipe$' pipe/stderr ||
  fail "log on a closed pipe: standard error: $(cat pipe/stderr)"

# A file size limit below the design file's size: the write fails (no death
# by SIGXFSZ), the new file goes.
mkdir fsize && cp big.pcb fsize/
(cd fsize && ulimit -f 1024 && "$binary" big.pcb -o out.dsn -log out.log >stdout 2>stderr)
status=$?
[ "$status" -eq 1 ] || fail "file size limit: exit status $status, expected 1"
grep -qx 'Unable to write to file out.dsn (File too large)' fsize/out.log ||
  fail "file size limit: the log ends with: $(tail -n 1 fsize/out.log)"
[ -z "$(others fsize big.pcb out.log stdout stderr)" ] || fail "file size limit: left $(others fsize big.pcb out.log stdout stderr)"

# 4. The new file is synced before it takes the name, and its folder after.
mkdir sync && cp "$outline" sync/in.pcb && echo "earlier design" >sync/out.dsn
(cd sync && strace -f -qq -o ../sync.trace -e trace=openat,fsync,rename \
  "$binary" in.pcb -o out.dsn -log out.log >stdout 2>stderr) || fail "sync: the run failed"
python3 - sync.trace <<'EOF' || fail "sync: $(cat sync.order)"
import re, sys
fds, order = {}, []
for line in open(sys.argv[1]):
    m = re.search(r'openat\(AT_FDCWD, "([^"]*)".* = (\d+)$', line)
    if m:
        fds[m.group(2)] = m.group(1)
    m = re.search(r'fsync\((\d+)\)\s+= 0', line)
    if m:
        order.append('fsync ' + fds.get(m.group(1), '?'))
    m = re.search(r'rename\("([^"]*)", "([^"]*)"\)\s+= 0', line)
    if m:
        order.append('rename ' + m.group(1) + ' ' + m.group(2))
new = [o for o in order if o.startswith('rename')]
ok = (len(new) == 1 and re.fullmatch(r'rename \.out\.dsn\.\w{6} out\.dsn', new[0]) is not None)
if ok:
    temp = new[0].split()[1]
    ok = order == ['fsync ' + temp, new[0], 'fsync .']
open('sync.order', 'w').write(' | '.join(order))
sys.exit(0 if ok else 1)
EOF

# 5. Replacing a file with other names copies the design into it in place,
# so every name sees it; a replaced file keeps its owner, group and mode.
mkdir links && cp "$outline" links/in.pcb && echo "earlier design" >links/out.dsn
ln links/out.dsn links/other.dsn
chmod 0604 links/out.dsn
if [ "$(id -u)" -eq 0 ]; then chown 65534:65534 links/out.dsn; fi
(cd links && "$binary" in.pcb -o out.dsn -log out.log >stdout 2>stderr) || fail "links: the run failed"
tail -n 1 links/other.dsn | grep -qx ')' || fail "links: the other name does not see the new design"
cmp -s links/out.dsn links/other.dsn || fail "links: the two names differ"
[ "$(stat -c %h links/out.dsn)" -eq 2 ] || fail "links: the file lost a name"
[ "$(stat -c %a links/out.dsn)" = "604" ] || fail "links: mode $(stat -c %a links/out.dsn)"
[ -z "$(others links in.pcb out.dsn other.dsn out.log stdout stderr)" ] || fail "links: left $(others links in.pcb out.dsn other.dsn out.log stdout stderr)"
mkdir owner && cp "$outline" owner/in.pcb && echo "earlier design" >owner/out.dsn && chmod 0640 owner/out.dsn
if [ "$(id -u)" -eq 0 ]; then
  chown 65534:65534 owner/out.dsn
  (cd owner && "$binary" in.pcb -o out.dsn -log out.log >stdout 2>stderr) || fail "owner: the run failed"
  [ "$(stat -c %u:%g:%a owner/out.dsn)" = "65534:65534:640" ] ||
    fail "owner: the replaced file has $(stat -c %u:%g:%a owner/out.dsn)"
  [ "$(stat -c %u:%g links/out.dsn)" = "65534:65534" ] || fail "links: owner $(stat -c %u:%g links/out.dsn)"
fi

# 6. A writable design file in a folder that refuses new files: the refusal
# names the folder. (Run as another user when this one may write anywhere.)
mkdir -p ro_run/ro && cp "$outline" ro_run/in.pcb && echo "earlier design" >ro_run/ro/out.dsn
chmod 0666 ro_run/ro/out.dsn ro_run/in.pcb
as_other=()
if [ "$(id -u)" -eq 0 ]; then
  chmod 0755 "$work" ro_run
  chmod 0777 ro_run
  chown 0:0 ro_run/ro && chmod 0755 ro_run/ro
  as_other=(setpriv --reuid=65534 --regid=65534 --clear-groups)
else
  chmod 0555 ro_run/ro
fi
(cd ro_run && "${as_other[@]}" "$binary" in.pcb -o ro/out.dsn -log out.log >stdout 2>stderr)
status=$?
chmod 0755 ro_run/ro
[ "$status" -eq 1 ] || fail "folder not writable: exit status $status, expected 1"
grep -qx 'Unable to write to file ro/out.dsn (cannot create a file in ro/: Permission denied)' ro_run/out.log ||
  fail "folder not writable: the log ends with: $(tail -n 1 ro_run/out.log)"
[ "$(cat ro_run/ro/out.dsn)" = "earlier design" ] || fail "folder not writable: the design file was changed"

# 7. An output link pointed at the input while the input is read (the second
# read of the input is held up a second, the link is repointed meanwhile):
# the design file is refused as one over its input, which stays as it was.
mkdir relink && cp big.pcb relink/in.pcb && echo "earlier design" >relink/other.dsn
ln -s other.dsn relink/out.dsn
(cd relink && strace -f -qq -o /dev/null -P "$work/relink/in.pcb" -e trace=read -e inject=read:delay_enter=1s:when=2 \
  "$binary" in.pcb -o out.dsn -log out.log >stdout 2>stderr) &
sleep 0.3
ln -sfn in.pcb relink/out.dsn
wait $!
status=$?
[ "$status" -eq 1 ] || fail "relinked output: exit status $status, expected 1"
cmp -s relink/in.pcb big.pcb || fail "relinked output: the input was changed"
grep -qx '# ERROR: Input and output files have same names.' relink/out.log ||
  fail "relinked output: the log ends with: $(tail -n 1 relink/out.log)"
[ -z "$(others relink in.pcb other.dsn out.dsn out.log stdout stderr)" ] || fail "relinked output: left $(others relink in.pcb other.dsn out.dsn out.log stdout stderr)"

if [ "$failures" -ne 0 ]; then
  echo "$failures fault check(s) failed"
  exit 1
fi
echo "all fault checks passed"
