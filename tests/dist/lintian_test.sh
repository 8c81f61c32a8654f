#!/usr/bin/env bash
# Debian's own checks on the built packages: lintian, pedantic and with its informational tags,
# finds nothing in the source package or the binary one, and the build dependencies the package
# declares are the ones the set-up installs to build the game.
# usage: lintian_test.sh OUT_DIR VERSION SOURCE_DIR SANITIZED
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

out=$1 version=$2 source_dir=$3 sanitized=$4

skip_if_sanitized "$sanitized"
command -v lintian >/dev/null || fail "lintian not found; install the lintian package"

changes=$(package_file "$out" "$version" changes)

grep -q '^Architecture: source ' "$changes" || fail "$changes holds no source package"
# Root is how CI runs; lintian only notes that on stderr. Its temporary files go in the test's
# folder: lintian 2.116 leaves some of its ELF index behind.
status=0
TMPDIR=$work timeout 300 lintian --pedantic --display-info --fail-on error,warning "$changes" \
    >"$work/lintian.log" 2>&1 || status=$?
tags=$(grep -E '^[EWIPX]: ' "$work/lintian.log" || true)
# The override of the source's Standards-Version note, which later lintians make, has nothing to
# override on Debian 12's (2.116), and that lintian reports as much whatever an override says.
if [[ $(lintian --version) =~ v2\.11[0-6]\. ]]; then
    tags=$(grep -Ev '^I: zelp source: unused-override out-of-date-standards-version 4\.6\.2 ' \
        <<<"$tags" || true)
fi
# Lintians after Debian 13's (2.122) ask for what the package cannot give while it builds on
# Debian 12: debhelper 14, version 5 of the watch file, and leaving out the fields that dpkg 1.22
# made defaults but that Debian 12's lintian still asks for.
if dpkg --compare-versions "$(lintian --version | grep -Eo '[0-9][0-9.]*' | head -n 1)" ge 2.123; then
    tags=$(grep -Ev -e '^I: zelp source: older-debian-watch-file-standard 4 ' \
        -e '^P: zelp source: package-uses-old-debhelper-compat-version 13$' \
        -e '^P: zelp source: redundant-(priority-optional|rules-requires-root-no)-field ' \
        <<<"$tags" || true)
fi
[[ -z $tags ]] || fail "lintian reports: $tags"
((status == 0)) || fail "lintian ended with status $status: $(cat "$work/lintian.log")"
cat "$work/lintian.log"

# Package names of a control file's Build-Depends, without versions, architectures or profiles.
build_depends() { # control file
    awk '/^Build-Depends:/ {f = 1; sub(/^Build-Depends:/, ""); print; next}
         f && /^[ \t]/ {print; next}
         {f = 0}' "$1" |
        tr ',|' '\n\n' | sed 's/[[(<].*//; s/^[[:space:]]*//; s/[[:space:]]*$//' | grep -v '^$' |
        sort -u
}
# The set-up's build packages: the paragraph of packages.txt that opens with "# Building".
setup_build_packages() { # packages.txt
    awk '/^# Building/ {f = 1; next} f && /^[[:space:]]*$/ {exit} f && !/^#/ {print $1}' "$1" |
        sort -u
}
declared=$(build_depends "$source_dir/debian/control")
installed=$(setup_build_packages "$source_dir/tools/packages.txt")
[[ -n $declared && -n $installed ]] || fail "no Build-Depends or no build packages in the set-up"
# debhelper-compat is debhelper, which only the package build needs: the test list brings it.
# build-essential brings g++ and make to every Debian build.
grep -qx 'debhelper' "$source_dir/tools/packages-test.txt" ||
    fail "tools/packages-test.txt does not install debhelper for the package build"
declared=$(grep -vx 'debhelper-compat' <<<"$declared")
installed=$(grep -vx -e 'g++' -e 'make' <<<"$installed")
only_declared=$(comm -23 <(echo "$declared") <(echo "$installed"))
only_installed=$(comm -13 <(echo "$declared") <(echo "$installed"))
[[ -z $only_declared ]] ||
    fail "Build-Depends that tools/packages.txt does not install: $(tr '\n' ' ' <<<"$only_declared")"
[[ -z $only_installed ]] ||
    fail "build packages missing from Build-Depends: $(tr '\n' ' ' <<<"$only_installed")"

echo "lintian finds nothing to warn about and the build dependencies agree"
