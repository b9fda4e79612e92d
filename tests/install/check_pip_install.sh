#!/usr/bin/env bash
# Installs qtxwavelet the Python way, as a user would, offline: a venv over
# Debian's Python packages and `pip install --no-build-isolation .` run in a
# copy of the source tree (pip builds in place, and the real tree stays
# untouched). Then, from another folder, the installed package must be the
# one imported, carry the project's version and compute the bits of the
# build tree's package.
#   check_pip_install.sh SOURCE_DIR WORK_DIR PYTHON BUILD_PACKAGE_PARENT VERSION
# BUILD_PACKAGE_PARENT is the folder that holds the build tree's qtxwavelet/.
set -euo pipefail
source=$1 work=$2 python=$3 in_tree=$4 version=$5

# module:Debian package
for need in ensurepip:python3-venv pip:python3-pip setuptools:python3-setuptools wheel:python3-wheel; do
  if ! "$python" -c "import ${need%%:*}" 2>/dev/null; then
    echo "$python cannot import ${need%%:*} (Debian package ${need#*:}; scripts/install-deps installs it): skipped"
    exit 77
  fi
done

rm -rf "$work"
copy=$work/source venv=$work/venv elsewhere=$work/elsewhere
mkdir -p "$copy" "$elsewhere" "$work/home" "$work/tmp"

# The files a commit would hold: tracked or new, not ignored, not deleted.
if git -C "$source" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git -C "$source" ls-files -z --cached --others --exclude-standard |
    (cd "$source" && while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done) |
    tar -C "$source" --null -T - -cf - | tar -C "$copy" -xf -
else
  tar -C "$source" --exclude=./build --exclude=./.git -cf - . | tar -C "$copy" -xf -
fi
(cd "$copy" && find . -type f | sort) >"$work/copied"

# Nothing of the user's (pip's cache and configuration, temporary files)
# outside the work folder, and no index to fall back on.
export HOME=$work/home XDG_CACHE_HOME=$work/home/.cache XDG_CONFIG_HOME=$work/home/.config TMPDIR=$work/tmp
export PIP_NO_INDEX=1 PIP_NO_CACHE_DIR=1 PIP_DISABLE_PIP_VERSION_CHECK=1
CMAKE_BUILD_PARALLEL_LEVEL=$(nproc)
export CMAKE_BUILD_PARALLEL_LEVEL
unset PYTHONPATH

"$python" -m venv --system-site-packages "$venv"
if ! (cd "$copy" && "$venv/bin/python" -m pip install -v --no-build-isolation .) >"$work/pip.log" 2>&1; then
  tail -n 60 "$work/pip.log" >&2
  echo "FAIL: pip install --no-build-isolation . failed; the whole log is $work/pip.log" >&2
  exit 1
fi

# The build may leave files only where .gitignore keeps them out of a commit.
if git -C "$source" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  (cd "$copy" && find . -type f | sort) | comm -13 "$work/copied" - | sed 's|^\./||' >"$work/left"
  # check-ignore exits 1 when it ignores none of them.
  left=$({ git -C "$source" check-ignore --no-index --non-matching --verbose --stdin <"$work/left" || [ $? = 1 ]; } |
    sed -n 's/^::\t//p')
  if [ -n "$left" ]; then
    echo "FAIL: the pip build left files that git would track:" >&2
    head -n 20 <<<"$left" >&2
    exit 1
  fi
fi

# What each package computes, and which files make it up.
cat >"$work/probe.py" <<'EOF'
import importlib.metadata, json, os, sys
import numpy as np
import qtxwavelet, qtxwavelet._core

def hex80(a):
    # The 10 bytes of each 80-bit value; the 6 bytes of padding after it are
    # whatever the store left there.
    return np.ascontiguousarray(a, dtype=np.longdouble).view(np.uint8).reshape(-1, 16)[:, :10].tobytes().hex()

package = os.path.dirname(qtxwavelet.__file__)
x = np.sin(np.arange(3 * 4096, dtype=np.longdouble).reshape(3, 4096) / 7) * np.longdouble(1e3) / 3
coefficients = qtxwavelet.wavedec(x[0], "db4")
bits = {
    "wavedec": [hex80(c) for c in coefficients],
    "waverec": hex80(qtxwavelet.waverec(coefficients, "db4")),
    "forward": hex80(qtxwavelet.forward(x, 4)),
    "inverse": hex80(qtxwavelet.inverse(x, 30, 6, mode="symmetric")),
}
try:
    distribution = importlib.metadata.version("qtxwavelet")
except importlib.metadata.PackageNotFoundError:
    distribution = None
print(json.dumps({
    "prefix": sys.prefix, "package": package, "core": qtxwavelet._core.__file__,
    "version": qtxwavelet.__version__, "distribution": distribution,
    "files": sorted(f for f in os.listdir(package) if f != "__pycache__"),
    "bits": bits,
}))
EOF
(cd "$elsewhere" && "$venv/bin/python" "$work/probe.py" >"$work/installed.json") ||
  { echo "FAIL: the installed package does not import or compute (status $?)" >&2; exit 1; }
(cd "$elsewhere" && PYTHONPATH=$in_tree "$python" -B "$work/probe.py" >"$work/built.json") ||
  { echo "FAIL: the build tree's package does not import or compute (status $?)" >&2; exit 1; }

"$python" - "$work/installed.json" "$work/built.json" "$venv" "$version" <<'EOF'
import json, os, sys
installed, built = (json.load(open(path)) for path in sys.argv[1:3])
venv, version = os.path.realpath(sys.argv[3]), sys.argv[4]
failures = []
site = os.path.realpath(installed["package"])
if os.path.realpath(installed["prefix"]) != venv or not site.startswith(venv + os.sep):
    failures.append(f"imported {installed['package']} (prefix {installed['prefix']}), not the venv's {venv}")
if not os.path.realpath(installed["core"]).startswith(site + os.sep):
    failures.append(f"_core came from {installed['core']}, not from the package {site}")
if installed["version"] != version:
    failures.append(f"qtxwavelet.__version__ is {installed['version']!r}, the project's version {version!r}")
if installed["distribution"] != version:
    failures.append(f"pip installed version {installed['distribution']!r}, the project's version {version!r}")
if installed["files"] != built["files"]:
    failures.append(f"the installed package holds {installed['files']}, the build tree's {built['files']}")
for name, bits in built["bits"].items():
    if installed["bits"][name] != bits:
        failures.append(f"{name}: the installed package computes other bits than the build tree's")
for failure in failures:
    print("FAIL:", failure, file=sys.stderr)
sys.exit(1 if failures else 0)
EOF
echo "pip installed qtxwavelet $version into $venv; it computes the build tree's bits"
