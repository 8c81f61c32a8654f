#!/usr/bin/env bash
# "cmake --install" into a fresh prefix: the program in bin/ (games/ is for the Debian package), the
# menu entry, the icon sizes, the metadata, the manual page, and AppStream's check of the whole tree.
# usage: install_test.sh CMAKE BUILD_DIR APP_ID FILE APPSTREAMCLI
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

cmake=$1 build=$2 app_id=$3 file_tool=$4 appstreamcli=$5
need_tool "$file_tool" file file
need_tool "$appstreamcli" appstreamcli appstream

prefix=$work/prefix
timeout 120 "$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
    fail "cmake --install failed: $(cat "$work/install.log")"

# Each installed file and what "file" must say about it.
while IFS='|' read -r path kind; do
    [[ -f $prefix/$path ]] || fail "$path is not installed"
    description=$(LC_ALL=C "$file_tool" -b "$prefix/$path")
    [[ $description == *$kind* ]] || fail "$path is '$description', expected '$kind'"
done <<TABLE
bin/zelp|ELF
share/applications/$app_id.desktop|text
share/metainfo/$app_id.metainfo.xml|XML
share/icons/hicolor/16x16/apps/zelp.png|PNG image data, 16 x 16, 8-bit/color RGBA
share/icons/hicolor/32x32/apps/zelp.png|PNG image data, 32 x 32, 8-bit/color RGBA
share/icons/hicolor/48x48/apps/zelp.png|PNG image data, 48 x 48, 8-bit/color RGBA
share/man/man6/zelp.6|troff
TABLE
[[ -x $prefix/bin/zelp ]] || fail "bin/zelp is not executable"

# The three sizes are three drawings, not one file copied three times.
sums=$(md5sum "$prefix"/share/icons/hicolor/*/apps/zelp.png | cut -d' ' -f1 | sort -u | wc -l)
[[ $sums -eq 3 ]] || fail "the icon sizes are not three different pictures"

# Finds the menu entry for the launchable and the icon it names, among other things.
timeout 60 "$appstreamcli" validate-tree --no-net --pedantic --no-color "$prefix" \
    >"$work/tree.log" 2>&1 || fail "appstreamcli validate-tree: $(cat "$work/tree.log")"
[[ -z $(appstream_findings "$appstreamcli" "$work/tree.log") ]] ||
    fail "appstreamcli validate-tree: $(cat "$work/tree.log")"

echo "install tree is complete"
