#!/usr/bin/env bash
# The built Debian package: its contents, control fields, hardening and copyright file, and the
# game unpacked from it opening its window on a private X server.
# usage: deb_test.sh OUT_DIR APP_ID VERSION DPKG_DEB XDOTOOL HARDENING_CHECK FC_QUERY SANITIZED FONT...
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

out=$1 app_id=$2 version=$3 dpkg_deb=$4 xdotool=$5 hardening_check=$6 fc_query=$7 sanitized=$8
shift 8
fonts=("$@")

skip_if_sanitized "$sanitized"
need_tool "$dpkg_deb" dpkg-deb dpkg
need_tool "$xdotool" xdotool xdotool
need_tool "$hardening_check" hardening-check devscripts
need_tool "$fc_query" fc-query fontconfig
command -v Xvfb >/dev/null || fail "Xvfb not found; install the xvfb package"
((${#fonts[@]} > 0)) || fail "no carried fonts given"

arch=$(dpkg --print-architecture)
deb=$(package_file "$out" "$version" deb)

# Contents: every file the game needs, owned by root, the program executable, nothing elsewhere.
timeout 30 "$dpkg_deb" -c "$deb" >"$work/contents"
while read -r path; do
    line=$(grep -E " \./$path\$" "$work/contents") || fail "the package lacks /$path"
    [[ $line == -* ]] || fail "/$path is not a plain file: $line"
    [[ $line == *root/root* ]] || fail "/$path is not owned by root: $line"
done <<TABLE
usr/games/zelp
usr/share/man/man6/zelp.6.gz
usr/share/doc/zelp/copyright
usr/share/doc/zelp/changelog.Debian.gz
usr/share/applications/$app_id.desktop
usr/share/metainfo/$app_id.metainfo.xml
usr/share/icons/hicolor/scalable/apps/$app_id.svg
usr/share/icons/hicolor/64x64/apps/$app_id.png
usr/share/icons/hicolor/128x128/apps/$app_id.png
usr/share/icons/hicolor/512x512/apps/$app_id.png
TABLE
grep -Eq '^-rwxr-xr-x .* \./usr/games/zelp$' "$work/contents" || fail "/usr/games/zelp is not executable"
stray=$(awk '$1 ~ /^-/ {print $NF}' "$work/contents" |
    grep -Ev '^\./usr/games/|^\./usr/share/(applications|metainfo|icons|man|doc|lintian)/' || true)
[[ -z $stray ]] || fail "the package holds files outside its places: $stray"

# Control fields, each with a pattern its value must match.
while IFS='|' read -r field pattern; do
    value=$(timeout 30 "$dpkg_deb" -f "$deb" "$field")
    [[ $value =~ $pattern ]] || fail "field $field is '$value', expected to match '$pattern'"
done <<TABLE
Package|^zelp$
Version|^${version//./\\.}-[0-9]+$
Architecture|^$arch$
Section|^games$
Priority|^optional$
Maintainer|^[^<]+ <[^@>]+@[^>]+>$
Description|^[^[:space:]].+
Recommends|(^|, )qt6-wayland(,|$)
Recommends|(^|, )qt6-translations-l10n(,|$)
TABLE
description=$(timeout 30 "$dpkg_deb" -f "$deb" Description)
[[ $(wc -l <<<"$description") -ge 2 ]] || fail "the package description has no long part"
long=$(awk 'length > 80' <<<"$description")
[[ -z $long ]] || fail "description lines longer than 80 characters: $long"

# Names of a field's packages, without their versions.
field_packages() { # field
    timeout 30 "$dpkg_deb" -f "$deb" "$1" | tr ',' '\n' | sed 's/^ *//; s/[ (].*//' | grep -v '^$'
}
# Depends: as dpkg-shlibdeps found them from the libraries the binary links.
depends=$(field_packages Depends)
# Qt's core library is libqt6core6 on Debian 12 and libqt6core6t64 on Debian 13, renamed there
# when time_t became 64 bits wide everywhere.
for wanted in libc6 'libstdc\+\+6' 'libqt6core6(t64)?' libqt6gui6 libqt6widgets6; do
    grep -Eqx "$wanted" <<<"$depends" || fail "Depends lacks $wanted: $(tr '\n' ' ' <<<"$depends")"
done
if grep -Eq -- '-dev$|^libasan|^libubsan' <<<"$depends"; then
    fail "Depends names build-only packages: $(tr '\n' ' ' <<<"$depends")"
fi

root=$work/root
timeout 60 "$dpkg_deb" -x "$deb" "$root"
program=$root/usr/games/zelp

# The protections Debian builds with: the binary keeps every one the compiler flags asked for.
timeout 60 "$hardening_check" "$program" >"$work/hardening" 2>&1 || true
for feature in 'Position Independent Executable' 'Stack protected' 'Fortify Source functions' \
    'Read-only relocations' 'Immediate binding'; do
    grep -q "^ $feature: yes" "$work/hardening" ||
        fail "the program lacks '$feature': $(cat "$work/hardening")"
done

# The menu entry's command is found on Debian's default PATH, which holds /usr/games.
exec_command=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$root/usr/share/applications/$app_id.desktop")
found=
for dir in /usr/local/bin /usr/bin /bin /usr/local/games /usr/games; do
    [[ -x $root$dir/$exec_command ]] && found=$dir/$exec_command
done
[[ -n $found ]] || fail "the menu entry runs '$exec_command', which the package does not put on PATH"

# The copyright file is machine-readable, gives our licence and, for each font the program
# carries, its family and, in the paragraph that lists its file, a licence that is not the GPL.
copyright=$root/usr/share/doc/zelp/copyright
head -n1 "$copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "the copyright file is not in the machine-readable format"
awk '/^Files: \*$/ {f = 1} f && /^Copyright: .*the zElp developers/ {c = 1}
     f && /^License: Expat$/ {l = 1} /^$/ {f = 0} END {exit !(c && l)}' "$copyright" ||
    fail "the copyright file does not give our code to the zElp developers under Expat (MIT)"
# The licence of the paragraph whose Files field names a path.
license_of() { # path
    awk -v path="$1" 'BEGIN {RS = ""}
        {
            named = 0; files = 0; license = ""
            n = split($0, lines, "\n")
            for (i = 1; i <= n; i++) {
                line = lines[i]
                if (line ~ /^Files:/) { files = 1; sub(/^Files:/, "", line) }
                else if (!(files && line ~ /^[ \t]/)) files = 0
                if (files) {
                    m = split(line, words, /[ \t]+/)
                    for (j = 1; j <= m; j++) if (words[j] == path) named = 1
                }
                if (lines[i] ~ /^License:/) { license = lines[i]; sub(/^License: */, "", license) }
            }
            if (named) print license
        }' "$copyright"
}
for font in "${fonts[@]}"; do
    family=$(timeout 30 "$fc_query" -f '%{family[0]}\n' "$font" | head -n1)
    [[ -n $family ]] || fail "cannot tell the family of $font"
    grep -qF "$family" "$copyright" || fail "the copyright file does not name the font $family"
    license=$(license_of "art/fonts/$(basename "$font")")
    [[ -n $license ]] || fail "no paragraph of the copyright file lists art/fonts/$(basename "$font")"
    [[ $license != *GPL* ]] || fail "$family is under $license, which an MIT program cannot plainly embed"
done
# The fonts' bytes come from the source tree, not from another package, so none is named.
built_using=$(timeout 30 "$dpkg_deb" -f "$deb" Built-Using)
[[ -z $built_using ]] || fail "Built-Using names packages no bytes come from: $built_using"

# The unpacked game, started from where the package puts it, shows its window.
start_xvfb
mkdir -m 700 "$work/runtime"
env -u QT_QPA_PLATFORM HOME="$work" XDG_RUNTIME_DIR="$work/runtime" \
    "$program" >"$work/zelp.log" 2>&1 &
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
