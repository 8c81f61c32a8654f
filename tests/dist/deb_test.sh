#!/usr/bin/env bash
# The Debian package: CPack builds it, its contents and control fields are checked, and the game
# unpacked from it opens its window on a private X server.
# usage: deb_test.sh CPACK BUILD_DIR APP_ID VERSION DPKG_DEB XDOTOOL SANITIZED
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

cpack=$1 build=$2 app_id=$3 version=$4 dpkg_deb=$5 xdotool=$6 sanitized=$7

# A sanitizer build links the sanitizer runtimes, so its Depends would name them; nobody ships it.
if [[ $sanitized == ON ]]; then
    echo "skipped: a sanitizer build is not packaged"
    exit 77
fi
need_tool "$dpkg_deb" dpkg-deb dpkg
need_tool "$xdotool" xdotool xdotool
command -v dpkg-shlibdeps >/dev/null || fail "dpkg-shlibdeps not found; install the dpkg-dev package"
command -v Xvfb >/dev/null || fail "Xvfb not found; install the xvfb package"

timeout 300 "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" \
    >"$work/cpack.log" 2>&1 || fail "cpack failed: $(cat "$work/cpack.log")"
arch=$(dpkg --print-architecture)
deb=$work/package/zelp_${version}_$arch.deb
[[ -f $deb ]] || fail "no $(basename "$deb") made: $(ls "$work/package")"

# Contents: every file the game needs, owned by root, the program executable, nothing elsewhere.
timeout 30 "$dpkg_deb" -c "$deb" >"$work/contents"
while read -r path; do
    line=$(grep -E " \./$path\$" "$work/contents") || fail "the package lacks /$path"
    [[ $line == -* ]] || fail "/$path is not a plain file: $line"
    [[ $line == *root/root* ]] || fail "/$path is not owned by root: $line"
done <<TABLE
usr/bin/zelp
usr/share/applications/$app_id.desktop
usr/share/metainfo/$app_id.metainfo.xml
usr/share/icons/hicolor/16x16/apps/zelp.png
usr/share/icons/hicolor/32x32/apps/zelp.png
usr/share/icons/hicolor/48x48/apps/zelp.png
TABLE
grep -Eq '^-rwxr-xr-x .* \./usr/bin/zelp$' "$work/contents" || fail "/usr/bin/zelp is not executable"
stray=$(awk '$1 ~ /^-/ {print $NF}' "$work/contents" | grep -Ev '^\./usr/(bin|share)/' || true)
[[ -z $stray ]] || fail "the package holds files outside /usr/bin and /usr/share: $stray"

# Control fields, each with a pattern its value must match.
while IFS='|' read -r field pattern; do
    value=$(timeout 30 "$dpkg_deb" -f "$deb" "$field")
    [[ $value =~ $pattern ]] || fail "field $field is '$value', expected to match '$pattern'"
done <<TABLE
Package|^zelp$
Version|^${version//./\\.}$
Architecture|^$arch$
Section|^games$
Priority|^optional$
Maintainer|^[^<]+ <[^@>]+@[^>]+>$
Description|^[^[:space:]].+
TABLE
description=$(timeout 30 "$dpkg_deb" -f "$deb" Description)
[[ $(wc -l <<<"$description") -ge 2 ]] || fail "the package description has no long part"
long=$(awk 'length > 80' <<<"$description")
[[ -z $long ]] || fail "description lines longer than 80 characters: $long"

# Depends: the package names, without their versions, as dpkg-shlibdeps found them.
depends=$(timeout 30 "$dpkg_deb" -f "$deb" Depends | tr ',' '\n' | sed 's/^ *//; s/[ (].*//')
for wanted in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6; do
    grep -qx "$wanted" <<<"$depends" || fail "Depends lacks $wanted: $(tr '\n' ' ' <<<"$depends")"
done
if grep -Eq -- '-dev$|^libasan|^libubsan' <<<"$depends"; then
    fail "Depends names build-only packages: $(tr '\n' ' ' <<<"$depends")"
fi

# The unpacked game, started from where the package puts it, shows its window.
root=$work/root
timeout 60 "$dpkg_deb" -x "$deb" "$root"
start_xvfb
mkdir -m 700 "$work/runtime"
env -u QT_QPA_PLATFORM HOME="$work" XDG_RUNTIME_DIR="$work/runtime" \
    "$root/usr/bin/zelp" >"$work/zelp.log" 2>&1 &
zelp_pid=$!
started_pids+=("$zelp_pid")

# All conditions at once: xdotool's default is any of them.
find_window() {
    window=$(timeout 5 "$xdotool" search --all --onlyvisible --pid "$zelp_pid" --name '^zElp$' \
        2>/dev/null | head -n1)
    [[ -n $window ]]
}
window=
wait_until 30 find_window || fail "no window titled zElp appeared: $(cat "$work/zelp.log")"
geometry=$(timeout 5 "$xdotool" getwindowgeometry "$window")
[[ $geometry == *"Geometry: 360x256"* ]] || fail "the window is not 360 x 256: $geometry"

stop "$zelp_pid"

echo "package $(basename "$deb") is complete and its game starts"
