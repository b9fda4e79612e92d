#!/usr/bin/env bash
# Validates the staged menu entry with desktop-file-validate and the staged
# AppStream file with appstreamcli, alone and against the tree it was
# installed into (the menu entry it names must be there).
#   check_desktop_metadata.sh entry|metainfo STAGING APP_ID
set -euo pipefail
what=$1 staging=$2 id=$3

case "$what" in
  entry)
    if ! command -v desktop-file-validate >/dev/null; then
      echo "desktop-file-validate is missing (Debian package desktop-file-utils; scripts/install-deps installs it): skipped"
      exit 77
    fi
    desktop-file-validate "$staging/share/applications/$id.desktop"
    ;;
  metainfo)
    if ! command -v appstreamcli >/dev/null; then
      echo "appstreamcli is missing (Debian package appstream; scripts/install-deps installs it): skipped"
      exit 77
    fi
    appstreamcli validate --no-net "$staging/share/metainfo/$id.metainfo.xml"
    appstreamcli validate-tree --no-net "$staging"
    ;;
  *)
    echo "unknown check '$what'" >&2
    exit 2
    ;;
esac
