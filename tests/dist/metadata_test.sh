#!/usr/bin/env bash
# The menu entry and the AppStream metadata: both validators, and the keys that make the pair work.
# usage: metadata_test.sh DESKTOP_FILE METAINFO_FILE APP_ID VERSION DESKTOP_FILE_VALIDATE APPSTREAMCLI
#        LICENSE_FILE
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

desktop=$1 metainfo=$2 app_id=$3 version=$4 desktop_validate=$5 appstreamcli=$6 license=$7

need_tool "$desktop_validate" desktop-file-validate desktop-file-utils
need_tool "$appstreamcli" appstreamcli appstream

# desktop-file-validate prints hints without failing; any output at all counts as a finding.
findings=$(timeout 30 "$desktop_validate" "$desktop" 2>&1) || fail "desktop-file-validate: $findings"
[[ -z $findings ]] || fail "desktop-file-validate: $findings"
timeout 30 "$appstreamcli" validate --no-net --pedantic --no-color "$metainfo" >"$work/as.log" 2>&1 ||
    fail "appstreamcli validate: $(cat "$work/as.log")"
[[ -z $(appstream_findings "$appstreamcli" "$work/as.log") ]] ||
    fail "appstreamcli validate: $(cat "$work/as.log")"

[[ $(basename "$desktop") == "$app_id.desktop" ]] || fail "menu entry is not named $app_id.desktop"
[[ $(basename "$metainfo") == "$app_id.metainfo.xml" ]] ||
    fail "metadata is not named $app_id.metainfo.xml"

# Keys of the [Desktop Entry] group, untranslated.
desktop_key() {
    sed -n '/^\[Desktop Entry\]/,/^\[/{/^'"$1"'=/{s/^[^=]*=//;p;q}}' "$desktop"
}
while read -r key expected; do
    actual=$(desktop_key "$key")
    [[ $actual == "$expected" ]] || fail "desktop entry $key is '$actual', expected '$expected'"
done <<EOF
Type Application
Name zElp
Exec zelp
Icon $app_id
Terminal false
Categories Game;LogicGame;
StartupWMClass zElp
EOF

# The untranslated comment is the German one: umlauts or common German words give it away.
comment=$(desktop_key Comment)
[[ $comment =~ [äöüß]|\ (das|die|der|in|eine|alle)\  ]] ||
    fail "desktop entry Comment does not read as German: '$comment'"

# The metadata's facts: an opening tag (name and attributes) and the text the element must hold.
meta_text() { # tag
    sed -n "s:.*<$1>\(.*\)</${1%% *}>.*:\1:p" "$metainfo" | head -1
}
while IFS='|' read -r tag expected; do
    actual=$(meta_text "$tag")
    [[ $actual == "$expected" ]] || fail "metadata <$tag> holds '$actual', expected '$expected'"
done <<EOF
id|$app_id
name|zElp
launchable type="desktop-id"|$app_id.desktop
binary|zelp
project_license|MIT
EOF
grep -q '<content_rating type="oars-1\.[01]"' "$metainfo" || fail "metadata has no OARS rating"

grep -q "<release version=\"$version\" date=\"2026-12-16\"" "$metainfo" ||
    fail "metadata has no release $version of 2026-12-16"
grep -q '<component type="desktop-application">' "$metainfo" ||
    fail "metadata is not a desktop application"
[[ $(meta_text metadata_license) =~ ^(FSFAP|CC0-1\.0)$ ]] ||
    fail "metadata licence '$(meta_text metadata_license)' is not FSFAP or CC0-1.0"
# The licence the metadata claims is the one the source carries.
[[ $(head -n1 "$license") == "MIT License" ]] || fail "$license is not the MIT licence"
grep -q '^Copyright (c) .*the zElp developers$' "$license" ||
    fail "$license does not name the zElp developers"
developer=$(sed -n '/<developer id="[^"]\+">/,/<\/developer>/p' "$metainfo")
[[ $developer =~ \<name\>[^\<]+\</name\> ]] || fail "metadata has no developer with an id and a name"
grep -Eq '<screenshot type="default">' "$metainfo" || fail "metadata has no default screenshot"

# German is the default: the untagged summary and first paragraph are German, English is tagged.
summary=$(sed -n 's:.*<summary>\(.*\)</summary>.*:\1:p' "$metainfo")
[[ $summary =~ [äöüß]|\ (das|die|der|in|eine|alle)\  ]] ||
    fail "untagged summary does not read as German: '$summary'"
grep -q '<summary xml:lang="en">' "$metainfo" || fail "metadata has no English summary"

echo "menu entry and metadata are valid and agree"
