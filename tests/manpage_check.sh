#!/usr/bin/env bash
# Renders a manual page with every groff warning enabled and fails when
# groff reports anything or does not succeed.
# Usage: tests/manpage_check.sh PAGE
set -u

page=${1:-}
if [ -z "$page" ]; then
  echo "usage: $0 PAGE" >&2
  exit 1
fi
if [ ! -r "$page" ]; then
  echo "$0: cannot read $page" >&2
  exit 1
fi
if ! command -v groff >/dev/null 2>&1; then
  echo "$0: groff is not installed" >&2
  exit 1
fi

# -z discards the output, so whatever is printed is a warning or an error.
report=$(groff -man -ww -z "$page" 2>&1)
status=$?
if [ "$status" -ne 0 ] || [ -n "$report" ]; then
  [ -n "$report" ] && printf '%s\n' "$report" >&2
  echo "$0: $page does not render cleanly (groff status $status)" >&2
  exit 1
fi
exit 0
