#!/usr/bin/env bash
# Installs a build into a temporary prefix and checks what lands there: a
# binary that runs and translates the example, and a manual page that man
# shows. Usage: tests/install_check.sh BUILD_DIR SOURCE_DIR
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
binary=$prefix/bin/orvex2korvanth
page=$prefix/share/man/man1/orvex2korvanth.1
[ -x "$binary" ] || fail "no binary at $binary"
[ -r "$page" ] || fail "no manual page at $page"
cmp -s "$page" "$source/doc/orvex2korvanth.1" || fail "the installed page differs from doc/"

version=$("$binary" --version)
[[ $version =~ ^orvex2korvanth\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version printed: $version"
"$binary" --help | grep -q '^Usage: orvex2korvanth ' || fail "--help printed no usage text"

# The installed binary translates the example from the project folder.
cd "$source"
"$binary" examples/demo.pcb -o "$prefix/demo.dsn" -log "$prefix/demo.log" ||
  fail "the installed binary did not translate the example"
head -n 1 "$prefix/demo.dsn" | grep -qx '(PCB examples/demo.pcb' || fail "unexpected design file"
grep -q '^# The ORVEX to Korvanth translation is complete\.$' "$prefix/demo.log" ||
  fail "the log does not say the translation is complete"

# man shows the installed page.
command -v man >/dev/null 2>&1 || fail "man is not installed (package man-db)"
shown=$(MANPAGER=cat MANWIDTH=80 man -l "$page" 2>&1) || fail "man -l failed: $shown"
grep -q '^NAME' <<<"$shown" || fail "man -l shows no NAME section"
grep -q 'orvex2korvanth - translate' <<<"$shown" || fail "man -l shows no name line"
grep -q '^EXIT STATUS' <<<"$shown" || fail "man -l shows no EXIT STATUS section"
exit 0
