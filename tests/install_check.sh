#!/usr/bin/env bash
# Installs a build into a temporary prefix and checks what lands there: both
# programs, which run and make the whole trip with the example and its
# session, and their manual pages, which man shows.
# Usage: tests/install_check.sh BUILD_DIR SOURCE_DIR
set -euo pipefail

build=${1:?usage: $0 BUILD_DIR SOURCE_DIR}
source=${2:?usage: $0 BUILD_DIR SOURCE_DIR}
prefix=$(mktemp -d "${TMPDIR:-/tmp}/orvex-install-XXXXXX")
trap 'rm -rf "$prefix"' EXIT

fail() {
  echo "$0: $*" >&2
  exit 1
}

cmake --install "$build" --prefix "$prefix" >/dev/null
command -v man >/dev/null 2>&1 || fail "man is not installed (package man-db)"
# Both programs with their pages: name, what the page's name line says.
for entry in "orvex2korvanth:translate" "korvanth2orvex:write the copper"; do
  program=${entry%%:*}
  binary=$prefix/bin/$program
  page=$prefix/share/man/man1/$program.1
  [ -x "$binary" ] || fail "no binary at $binary"
  [ -r "$page" ] || fail "no manual page at $page"
  cmp -s "$page" "$source/doc/$program.1" || fail "the installed page $program.1 differs from doc/"

  version=$("$binary" --version)
  [[ $version =~ ^$program\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "$program --version printed: $version"
  "$binary" --help | grep -q "^Usage: $program " || fail "$program --help printed no usage text"

  # man shows the installed page.
  shown=$(MANPAGER=cat MANWIDTH=80 man -l "$page" 2>&1) || fail "man -l failed: $shown"
  grep -q '^NAME' <<<"$shown" || fail "man -l shows no NAME section of $program"
  grep -q "$program - ${entry#*:}" <<<"$shown" || fail "man -l shows no name line of $program"
  grep -q '^EXIT STATUS' <<<"$shown" || fail "man -l shows no EXIT STATUS section of $program"
done

# The installed binaries make the whole trip with the example from the
# project folder.
cd "$source"
"$prefix/bin/orvex2korvanth" examples/demo.pcb -o "$prefix/demo.dsn" -log "$prefix/demo.log" ||
  fail "the installed binary did not translate the example"
head -n 1 "$prefix/demo.dsn" | grep -qx '(PCB examples/demo.pcb' || fail "unexpected design file"
grep -q '^# The ORVEX to Korvanth translation is complete\.$' "$prefix/demo.log" ||
  fail "the log does not say the translation is complete"
"$prefix/bin/korvanth2orvex" examples/demo.pcb examples/demo.session -o "$prefix/demo_routed.pcb" \
  -log "$prefix/demo_routed.log" || fail "the installed korvanth2orvex did not write the session back"
grep -q '(netNameRef "OUT"))$' "$prefix/demo_routed.pcb" || fail "the routed example lacks its new wire"
grep -q '^# The Korvanth to ORVEX translation is complete\.$' "$prefix/demo_routed.log" ||
  fail "the log of korvanth2orvex does not say it is complete"
exit 0
