#!/bin/sh
# Runs a program under valgrind; fails on any memory error or definite leak.
# Exits with 77, which CTest reports as skipped, when valgrind is missing.
#   run_under_valgrind.sh <program> [args...]
if ! command -v valgrind >/dev/null 2>&1; then
  echo "valgrind is not installed: skipping (scripts/install-deps installs it)"
  exit 77
fi
exec valgrind --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite \
  --show-leak-kinds=definite --num-callers=40 \
  --suppressions="$(dirname "$0")/qt-thread-pool.supp" "$@"
