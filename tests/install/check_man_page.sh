#!/usr/bin/env bash
# basisdump's man page must name every option and every exit status its
# --help names, and render without warnings where man is installed.
#   check_man_page.sh STAGING
set -euo pipefail
staging=$1
page=$staging/share/man/man1/basisdump.1.gz

if [ ! -f "$page" ]; then
  echo "no man page: help2man (Debian package help2man; scripts/install-deps installs it) was missing when the build was configured: skipped"
  exit 77
fi

help=$("$staging/bin/basisdump" --help)
# roff writes a hyphen as \- and switches fonts with \fB, \fI, \fR ...; the
# italic corrections \, and \/ disappear in print.
text=$(gzip -dc "$page" | sed -e 's/\\f[BIRP]//g' -e 's/\\[,/]//g' -e 's/\\-/-/g')

options=$(grep -oE -- '(^|[^[:alnum:]-])--?[[:alpha:]][[:alnum:]-]*' <<<"$help" |
  sed -E 's/^[^-]+//' | sort -u)
[ -n "$options" ] || { echo "FAIL: basisdump --help names no options" >&2; exit 1; }

missing=0
for option in $options; do
  if ! grep -qE -- "(^|[^[:alnum:]-])${option}([^[:alnum:]-]|\$)" <<<"$text"; then
    echo "FAIL: the man page does not name $option" >&2
    missing=$((missing + 1))
  fi
done
[ "$missing" -eq 0 ] || exit 1
echo "the man page names all $(wc -w <<<"$options") options of --help"

# Each exit status is a line of its own, followed by the first line of what
# it means.
statuses=$(sed -n '/^Exit status:/,$p' <<<"$help" | sed -nE 's/^  ([0-9]+)  (.*)/\1 \2/p')
[ -n "$statuses" ] || { echo "FAIL: basisdump --help lists no exit statuses" >&2; exit 1; }
while read -r status meaning; do
  following=$(grep -xF -A1 -- "$status" <<<"$text" || true)
  if ! grep -qxF -- "$meaning" <<<"$following"; then
    echo "FAIL: the man page does not list exit status $status ($meaning)" >&2
    missing=$((missing + 1))
  fi
done <<<"$statuses"
[ "$missing" -eq 0 ] || exit 1
echo "the man page lists all $(wc -l <<<"$statuses") exit statuses of --help"

if command -v man >/dev/null; then
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || { echo "FAIL: the man page renders with warnings:" >&2; echo "$warnings" >&2; exit 1; }
fi
