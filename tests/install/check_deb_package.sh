#!/usr/bin/env bash
# Builds the .deb packages from this build with CPack into a folder of its
# own, and checks them: together they hold exactly what the install puts down
# outside the engine's development package, their stripped programs and
# module compute what the staged ones compute, basisview's dependencies were
# read off the programs, and lintian finds no errors.
#   check_deb_package.sh CPACK BUILD_DIR WORK_DIR STAGING [PYTHON]
# Without PYTHON (a sanitized module needs its runtime preloaded) the
# module's package is not loaded.
set -euo pipefail
cpack=$1 build=$2 work=$3 staging=$4 python=${5:-}

# tool:Debian package
for need in dpkg-deb:dpkg dpkg-shlibdeps:dpkg-dev file:file lintian:lintian; do
  if ! command -v "${need%%:*}" >/dev/null; then
    echo "${need%%:*} is missing (Debian package ${need#*:}; scripts/install-deps installs it): skipped"
    exit 77
  fi
done

rm -rf "$work"
mkdir -p "$work"
"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; exit 1; }
viewer=("$work"/basisview_*_amd64.deb)
[ -f "${viewer[0]}" ] || { echo "FAIL: cpack wrote no basisview_<version>_amd64.deb:" >&2; ls "$work" >&2; exit 1; }

# The staging prefix less the engine's development files is what the
# packages must install under /usr, each file in one package.
cmake --install "$build" --component QTXWavelet --prefix "$work/engine" >/dev/null
(cd "$staging" && find . -type f | sort) >"$work/staged"
(cd "$work/engine" && find . -type f | sort) >"$work/engine-files"
comm -23 "$work/staged" "$work/engine-files" | sed 's|^\./|./usr/|' >"$work/expected"
for deb in "$work"/*.deb; do
  dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$'
done | sort >"$work/packaged"
if ! diff -u "$work/expected" "$work/packaged"; then
  echo "FAIL: the packages' files (+) differ from the install's (-)" >&2
  exit 1
fi

# The packages' programs and module are stripped copies of the staged ones:
# they must still load and give the same bits.
for deb in "$work"/*.deb; do
  dpkg-deb -x "$deb" "$work/root"
done
for request in "--order 4 --index 7 --exact" "--order 30 --index 1024 --mode symmetric --exact" "--filters 30 --exact"; do
  # shellcheck disable=SC2086 # the request is a list of words
  if ! cmp -s <("$staging/bin/basisdump" $request) <("$work/root/usr/bin/basisdump" $request); then
    echo "FAIL: the packaged basisdump $request differs from the staged one" >&2
    exit 1
  fi
done
# The folder that holds the package qtxwavelet/ (its __init__.py beside the
# compiled _core), found once under ROOT.
package_parent() {
  local found
  found=$(find "$1" -path '*/qtxwavelet/__init__.py' -printf '%h\n')
  if [ -z "$found" ] || [ "$(wc -l <<<"$found")" != 1 ] || ! compgen -G "$found/_core.cpython-*.so" >/dev/null; then
    echo "FAIL: no single qtxwavelet package with its _core under $1: '$found'" >&2
    return 1
  fi
  dirname "$found"
}
if [ -n "$python" ]; then
  packaged_parent=$(package_parent "$work/root/usr/lib")
  staged_parent=$(package_parent "$staging/lib")
  # Each copy must be the one imported, not one installed on the system.
  # Only the 10 bytes of each 80-bit value count, not the padding after it.
  bits='import os, qtxwavelet, qtxwavelet._core as core
assert core.__file__.startswith(os.environ["PYTHONPATH"] + "/qtxwavelet/"), core.__file__
hex80 = lambda a: a.view("u1").reshape(-1, 16)[:, :10].tobytes().hex()
print(hex80(qtxwavelet.basis(4, 7)), hex80(qtxwavelet.filters(30)[0]))'
  packaged=$(PYTHONPATH=$packaged_parent "$python" -B -c "$bits") ||
    { echo "FAIL: the packaged module does not load or compute (status $?)" >&2; exit 1; }
  staged=$(PYTHONPATH=$staged_parent "$python" -B -c "$bits") ||
    { echo "FAIL: the staged module does not load or compute (status $?)" >&2; exit 1; }
  [ "$packaged" = "$staged" ] || { echo "FAIL: the packaged module computes other bits than the staged one" >&2; exit 1; }
fi

depends=$(dpkg-deb -f "${viewer[0]}" Depends)
for library in libqt6widgets6 libqt6gui6 libqt6core6 libc6; do
  grep -qE "(^|, )$library( |,|$)" <<<"$depends" ||
    { echo "FAIL: basisview does not depend on $library: $depends" >&2; exit 1; }
done

recommends=$(dpkg-deb -f "${viewer[0]}" Recommends)
[ "$recommends" = "fonts-liberation2, qt6-wayland" ] ||
  { echo "FAIL: basisview should recommend the window's font, fonts-liberation2, and Qt's Wayland plugin, qt6-wayland: '$recommends'" >&2; exit 1; }

# Errors only: this tree is not built as scripts/build-deb builds (no
# hardening flags, the module under lib/python3.X), which lintian warns of.
lintian --fail-on error --display-info "$work"/*.deb
for deb in "$work"/*.deb; do
  echo "$(basename "$deb"): depends on $(dpkg-deb -f "$deb" Depends)"
done
