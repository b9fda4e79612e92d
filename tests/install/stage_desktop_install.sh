#!/usr/bin/env bash
# Installs the whole build into a staging prefix and checks that a desktop
# finds everything there: the programs, the menu entry and what it names,
# the AppStream file, the icon at every size, the man pages and the package
# documents.
#   stage_desktop_install.sh BUILD_DIR STAGING APP_ID HAVE_DUMP_MAN_PAGE(0|1)
set -euo pipefail
build=$1 staging=$2 id=$3 have_dump_man_page=$4

rm -rf "$staging"
cmake --install "$build" --prefix "$staging" >/dev/null

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
need_file() { [ -f "$staging/$1" ] || fail "the install lacks $1"; }

for program in basisview basisdump; do
  [ -x "$staging/bin/$program" ] || fail "the install lacks the program bin/$program"
done

entry=share/applications/$id.desktop
need_file "$entry"
need_file "share/metainfo/$id.metainfo.xml"
need_file share/doc/basisview/copyright
need_file share/doc/basisview/changelog.gz
need_file share/man/man1/basisview.1.gz
if [ "$have_dump_man_page" = 1 ]; then
  need_file share/man/man1/basisdump.1.gz
else
  echo "help2man was missing when the build was configured: basisdump's man page is not checked"
fi

# The icon: the SVG, and each PNG as large as the folder it is in says.
need_file "share/icons/hicolor/scalable/apps/$id.svg"
for size in 16 22 24 32 48 64 128 256; do
  png=share/icons/hicolor/${size}x${size}/apps/$id.png
  need_file "$png"
  [ -f "$staging/$png" ] || continue
  # A PNG starts with an 8-byte signature and the IHDR chunk, whose first two
  # fields are the width and height as 32-bit big-endian numbers.
  read -r width height < <(od -An -tu1 -j16 -N8 "$staging/$png" |
    awk '{ print $1*16777216 + $2*65536 + $3*256 + $4, $5*16777216 + $6*65536 + $7*256 + $8 }')
  [ "$width x $height" = "$size x $size" ] || fail "$png is $width x $height pixels"
done

# What the menu entry starts and shows must be what was installed.
if [ -f "$staging/$entry" ]; then
  exec_line=$(sed -n 's/^Exec=//p' "$staging/$entry")
  [ -x "$staging/bin/${exec_line%% *}" ] || fail "the menu entry runs '$exec_line', which is not in bin/"
  icon=$(sed -n 's/^Icon=//p' "$staging/$entry")
  [ "$icon" = "$id" ] || fail "the menu entry shows the icon '$icon', the install has '$id'"
fi

[ "$failures" -eq 0 ] || exit 1
echo "staged desktop install complete in $staging"
