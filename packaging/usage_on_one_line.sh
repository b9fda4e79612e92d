#!/bin/sh
# Runs basisdump (its path in BASISDUMP) and passes its output on with every
# usage form on one line. help2man takes an indented continuation of the
# usage ("                 [--exact] ...") for the description, so the man
# page would lose half of the synopsis; the words stay as --help has them.
set -e
# A cross build runs the program through its emulator (one command, no spaces).
output=$(${BASISDUMP_EMULATOR:+"$BASISDUMP_EMULATOR"} "$BASISDUMP" "$@")
printf '%s\n' "$output" | awk '
  usage && /^[ \t]+\[/ { sub(/^[ \t]+/, ""); line = line " " $0; next }
  { if (NR > 1) print line; line = $0 }
  /^$/ { usage = 0 }
  NR == 1 { usage = 1 }
  END { print line }'
