#!/usr/bin/env bash
# Debian's own checks on the built package: lintian finds no error and no warning, and the build
# dependencies the package declares are the ones the set-up installs to build the game.
# usage: lintian_test.sh OUT_DIR VERSION SOURCE_DIR SANITIZED
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

out=$1 version=$2 source_dir=$3 sanitized=$4

skip_if_sanitized "$sanitized"
command -v lintian >/dev/null || fail "lintian not found; install the lintian package"

changes=$(package_file "$out" "$version" changes)

# Root is how CI runs; lintian only notes that on stderr.
status=0
timeout 300 lintian --fail-on error,warning --display-info "$changes" >"$work/lintian.log" 2>&1 ||
    status=$?
tags=$(grep -E '^[EW]: ' "$work/lintian.log" || true)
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
# build-essential brings g++ to every Debian build.
grep -qx 'debhelper' "$source_dir/tools/packages-test.txt" ||
    fail "tools/packages-test.txt does not install debhelper for the package build"
declared=$(grep -vx 'debhelper-compat' <<<"$declared")
installed=$(grep -vx 'g++' <<<"$installed")
only_declared=$(comm -23 <(echo "$declared") <(echo "$installed"))
only_installed=$(comm -13 <(echo "$declared") <(echo "$installed"))
[[ -z $only_declared ]] ||
    fail "Build-Depends that tools/packages.txt does not install: $(tr '\n' ' ' <<<"$only_declared")"
[[ -z $only_installed ]] ||
    fail "build packages missing from Build-Depends: $(tr '\n' ' ' <<<"$only_installed")"

echo "lintian finds nothing to warn about and the build dependencies agree"
