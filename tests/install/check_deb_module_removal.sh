#!/usr/bin/env bash
# Installs python3-qtxwavelet with dpkg, checks that its postinst compiled
# the byte code, imports the module as root (as a system's python3 would,
# byte code writes and all), removes the package, and checks that nothing of
# it is left behind: no __pycache__ folder, no file, no folder of its own.
# dpkg, the maintainer scripts and python3 run for real, in a chroot over a
# copy-on-write view of this system: an overlay whose writes land in a tmpfs
# of a private mount namespace, gone when the check ends, so that the system
# itself is never changed. That takes root and overlayfs; without them the
# check skips (77).
#   check_deb_module_removal.sh DEB WORK_DIR
set -euo pipefail
deb=$1 work=$2
package=$(dpkg-deb -f "$deb" Package)

if [ "${3:-}" != --in-namespace ]; then
  skip() { echo "$1: skipped"; exit 77; }
  [ "$(id -u)" = 0 ] || skip "installing a package in a sandbox needs root"
  command -v unshare >/dev/null || skip "unshare is missing (Debian package util-linux)"
  if dpkg-query -W -f '${Status}' "$package" 2>/dev/null | grep -q ' installed$'; then
    skip "$package is installed on this system, so its files are not the package's alone"
  fi
  rm -rf "$work"
  mkdir -p "$work/layers" "$work/merged"
  cp "$deb" "$work/package.deb"
  exec timeout 240 unshare --mount --propagation private bash "$0" "$deb" "$work" --in-namespace
fi

# In the namespace: the tmpfs and the overlay are its own and vanish with it.
mount -t tmpfs -o size=512m,mode=0755 qtxwavelet-sandbox "$work/layers"
mkdir "$work/layers/upper" "$work/layers/work"
if ! mount -t overlay overlay -o "lowerdir=/,upperdir=$work/layers/upper,workdir=$work/layers/work" "$work/merged"; then
  echo "no overlay over / here: skipped"
  exit 77
fi
mkdir "$work/merged/qtxwavelet-sandbox"
cp "$work/package.deb" "$work/merged/qtxwavelet-sandbox/"
# The chroot has no device nodes (the host's /dev is a mount of its own,
# which the overlay's lower layer does not show), so what the scripts write
# to /dev/null lands in a plain file there, which is not counted below.
in_chroot() { chroot "$work/merged" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LC_ALL=C.UTF-8 "$@"; }

if ! in_chroot dpkg -i /qtxwavelet-sandbox/package.deb >"$work/install.log" 2>&1; then
  cat "$work/install.log" >&2
  echo "FAIL: dpkg -i $package" >&2
  exit 1
fi
sources=$(in_chroot dpkg -L "$package" | grep -c '\.py$')
compiled=$(in_chroot dpkg -L "$package" | sed -En 's|^(.*)/([^/]+)\.py$|\1/__pycache__/\2.cpython-*.pyc|p' |
  while read -r pattern; do compgen -G "$work/merged$pattern" || true; done | wc -l)
if [ "$sources" = 0 ] || [ "$compiled" != "$sources" ]; then
  echo "FAIL: the postinst compiled $compiled of the package's $sources .py files" >&2
  exit 1
fi
if ! in_chroot python3 -c 'import numpy, qtxwavelet; qtxwavelet.forward(numpy.zeros(8), 2)'; then
  echo "FAIL: the installed module does not import as root" >&2
  exit 1
fi
if ! in_chroot dpkg --remove "$package" >"$work/remove.log" 2>&1; then
  cat "$work/remove.log" >&2
  echo "FAIL: dpkg --remove $package" >&2
  exit 1
fi

# What the three steps changed: files written (a deleted one shows as a
# whiteout, no folder either) and folders that the system has not, but for
# dpkg's own records and log and the sandbox's own files.
(cd "$work/layers/upper" &&
  find . \( -path ./var/lib/dpkg -o -path ./var/log -o -path ./qtxwavelet-sandbox -o -path ./dev \) -prune -o \
    \( ! -type d -print \) -o \( -type d -exec sh -c '[ -d "/$1" ] || echo "$1"' sh {} \; \)) >"$work/left"
if [ -s "$work/left" ]; then
  echo "FAIL: installing, importing and removing $package left behind:" >&2
  cat "$work/left" >&2
  exit 1
fi
if grep -i warning "$work/remove.log" >&2; then
  echo "FAIL: dpkg warned on removing $package" >&2
  exit 1
fi
echo "$package: installed, compiled, imported as root and removed without a trace"
