#!/bin/sh
# basisdump under valgrind, writing a PNG, an SVG and a CSV into a folder of
# its own, which is removed afterwards, and a Symlet's numbers, which run on
# the engine's step rather than the component. Exits 77 (skipped) without
# valgrind.
#   basisdump_session.sh <run_under_valgrind.sh> <basisdump>
set -u
run_under_valgrind=$1
basisdump=$2
dir=$(mktemp -d "${TMPDIR:-/tmp}/basisdump-valgrind.XXXXXX") || exit 1
trap 'rm -rf "$dir"' EXIT

"$run_under_valgrind" "$basisdump" --order 4 --index 7 \
  --png "$dir/basis.png" --svg "$dir/basis.svg" --output "$dir/basis.csv"
status=$?
[ "$status" -eq 0 ] || exit "$status"
"$run_under_valgrind" "$basisdump" --wavelet sym8 --index 37 --size 256 --output "$dir/sym8.csv"
status=$?
[ "$status" -eq 0 ] || exit "$status"

fail=0
# PNG signature, an SVG root element, a header row and 1024 samples.
[ "$(head -c 8 "$dir/basis.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
  { echo "basis.png is no PNG"; fail=1; }
grep -q '<svg' "$dir/basis.svg" || { echo "basis.svg has no <svg> element"; fail=1; }
[ "$(wc -l <"$dir/basis.csv")" -eq 1025 ] || { echo "basis.csv does not hold a header and 1024 rows"; fail=1; }
[ "$(wc -l <"$dir/sym8.csv")" -eq 257 ] || { echo "sym8.csv does not hold a header and 256 rows"; fail=1; }
exit "$fail"
