#!/usr/bin/env bash
# scripts/install-deps installs what the group asked for, and only the test
# command's group (on x86-64) adds arm64 to the machine's architectures.
# It runs against stand-ins for dpkg, dpkg-query, apt-get and id in a folder
# of its own, which report every package missing and record what they are
# asked to do; the machine's own package tools are never called.
#   check_install_deps_groups.sh INSTALL_DEPS WORK_DIR
set -euo pipefail
install_deps=$1 work=$2

rm -rf "$work"
mkdir -p "$work/bin"
log=$work/calls.log
stub() { printf '#!/bin/sh\n%s\n' "$2" >"$work/bin/$1"; chmod +x "$work/bin/$1"; }
stub dpkg "case \$1 in
  --print-architecture) echo amd64 ;;
  --print-foreign-architectures) ;;
  *) echo \"dpkg \$*\" >>'$log' ;;
esac"
stub dpkg-query 'exit 1'
stub apt-get "echo \"apt-get \$*\" >>'$log'"
stub id 'echo 0'
stub sudo "echo \"sudo \$*\" >>'$log'; exit 1"
export PATH=$work/bin:$PATH
[ "$(command -v apt-get)" = "$work/bin/apt-get" ] || { echo "FAIL: the apt-get stand-in is not first on PATH" >&2; exit 1; }

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
# group  adds arm64?  a package it must install  one it must not
while read -r group foreign wanted unwanted; do
  : >"$log"
  bash "$install_deps" "$group" >/dev/null
  install=$(grep '^apt-get install' "$log" || true)
  if [ "$foreign" = yes ]; then
    grep -qx 'dpkg --add-architecture arm64' "$log" || fail "$group does not add arm64"
  elif grep -q 'add-architecture' "$log"; then
    fail "$group adds a foreign architecture"
  fi
  grep -qw -- "$wanted" <<<"$install" || fail "$group does not install $wanted"
  [ "$unwanted" = - ] || ! grep -qw -- "$unwanted" <<<"$install" || fail "$group installs $unwanted"
  ! grep -q '^sudo' "$log" || fail "$group ran sudo although the user is root"
done <<'CASES'
viewer no  qt6-svg-dev     qemu-user-static
fuzz   no  clang-14        qt6-base-dev:arm64
bench  no  libbenchmark-dev g++-aarch64-linux-gnu
deb    no  lintian         weston
tests  yes qt6-base-dev:arm64 -
tests  yes graphviz        -
CASES
[ "$failures" -eq 0 ] || exit 1
echo "install-deps: each group installs its own packages; only tests adds arm64"
