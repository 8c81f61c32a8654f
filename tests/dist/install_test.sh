#!/usr/bin/env bash
# "cmake --install" into a fresh prefix: the program in bin/ (games/ is for the Debian package), the
# menu entry, the icon sizes, the metadata, the manual page, and AppStream's check of the whole tree
# and its compose run, which software centres' catalogues are made by.
# usage: install_test.sh CMAKE BUILD_DIR APP_ID FILE APPSTREAMCLI ICON_SIZES RSVG_CONVERT COMPARE
#        (ICON_SIZES comma-separated)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

cmake=$1 build=$2 app_id=$3 file_tool=$4 appstreamcli=$5 icon_sizes=$6 rsvg_convert=$7 compare=$8
need_tool "$file_tool" file file
need_tool "$appstreamcli" appstreamcli appstream
need_tool "$rsvg_convert" rsvg-convert librsvg2-bin
need_tool "$compare" compare imagemagick
IFS=, read -r -a sizes <<<"$icon_sizes"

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
share/icons/hicolor/scalable/apps/$app_id.svg|SVG
share/man/man6/zelp.6|troff
$(for size in "${sizes[@]}"; do
    echo "share/icons/hicolor/${size}x$size/apps/$app_id.png|PNG image data, $size x $size, 8-bit/color RGBA"
done)
TABLE
[[ -x $prefix/bin/zelp ]] || fail "bin/zelp is not executable"

# Only the sizes drawn are there: an icon under another name or size is one nobody checks.
icons=$(cd "$prefix/share/icons" && find . -type f | sort)
expected=$( (echo "./hicolor/scalable/apps/$app_id.svg"
    for size in "${sizes[@]}"; do echo "./hicolor/${size}x$size/apps/$app_id.png"; done) | sort)
[[ $icons == "$expected" ]] || fail "installed icons are: $icons"

# The scalable icon draws what the largest picture shows. Rendered at that size, the two
# rasterizers' edges differ by less than two pixels a row (250 on Debian 12, 730 on 13); a
# drawing one pixel off, or scaled by 0.3 %, differs in over 3000 all along the outline.
largest=${sizes[-1]}
timeout 60 "$rsvg_convert" -w "$largest" -h "$largest" \
    -o "$work/scalable.png" "$prefix/share/icons/hicolor/scalable/apps/$app_id.svg" ||
    fail "rsvg-convert cannot render the scalable icon"
differing=$(timeout 60 "$compare" -metric AE -fuzz 10% "$work/scalable.png" \
    "$prefix/share/icons/hicolor/${largest}x$largest/apps/$app_id.png" null: 2>&1 || true)
[[ $differing =~ ^[0-9]+$ ]] || fail "compare: $differing"
((differing <= 2 * largest)) ||
    fail "the scalable icon differs from the ${largest} px one in $differing pixels"

# Finds the menu entry for the launchable and the icon it names, among other things.
timeout 60 "$appstreamcli" validate-tree --no-net --pedantic --no-color "$prefix" \
    >"$work/tree.log" 2>&1 || fail "appstreamcli validate-tree: $(cat "$work/tree.log")"
[[ -z $(appstream_findings "$appstreamcli" "$work/tree.log") ]] ||
    fail "appstreamcli validate-tree: $(cat "$work/tree.log")"

# The catalogue generator keeps the component, with the icon in the sizes software centres draw,
# and has nothing to report on it.
timeout 120 "$appstreamcli" compose --no-net --no-color --print-report=full \
    --prefix=/ --result-root="$work/catalogue" --origin=zelp "$prefix" >"$work/compose.log" 2>&1 ||
    fail "appstreamcli compose: $(cat "$work/compose.log")"
hints=$(compose_hints "$appstreamcli" "$work/compose.log")
[[ -z $hints ]] || fail "appstreamcli compose reports: $hints ($(cat "$work/compose.log"))"
catalogue=$(find "$work/catalogue" -name 'zelp.xml.gz' -print -quit)
[[ -n $catalogue ]] || fail "appstreamcli compose wrote no catalogue: $(cat "$work/compose.log")"
zcat "$catalogue" >"$work/catalogue.xml"
grep -q "<id>$app_id</id>" "$work/catalogue.xml" || fail "the catalogue dropped $app_id"
for size in 64 128; do
    grep -Eq "<icon type=\"cached\" width=\"$size\" height=\"$size\">$app_id\.png</icon>" \
        "$work/catalogue.xml" || fail "the catalogue has no $size px icon: $(cat "$work/catalogue.xml")"
done

echo "install tree is complete"
