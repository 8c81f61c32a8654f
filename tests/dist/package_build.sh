#!/usr/bin/env bash
# Builds the Debian package the way Debian does, once, for the package tests that follow: from a
# copy of the checked-out tree with dpkg-buildpackage, source and binary, into a folder of the
# build tree. The upstream tarball is that tree without debian/.
# usage: package_build.sh SOURCE_DIR OUT_DIR VERSION SANITIZED
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/lib/source-copy.sh"

source_dir=$1 out=$2 version=$3 sanitized=$4

skip_if_sanitized "$sanitized"
command -v dpkg-buildpackage >/dev/null || fail "dpkg-buildpackage not found; install dpkg-dev"
command -v dh >/dev/null || fail "dh not found; install the debhelper package"
command -v git >/dev/null || fail "git not found; install the git package"
git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1 ||
    fail "$source_dir is not a git checkout, so what belongs to the source is unknown"

# dpkg-buildpackage writes its results beside the tree it builds, so the tree goes one level down.
# The copy holds the files git tracks or would, as they are now, and none of the build folders.
rm -rf "$out"
copy_checkout "$source_dir" "$out/src"
[[ -x $out/src/debian/rules ]] || fail "the copied tree has no executable debian/rules"

tar -C "$out/src" --exclude=./debian --sort=name --mtime=@0 --owner=0 --group=0 --numeric-owner \
    --transform="s,^\.,zelp-$version," -czf "$out/zelp_$version.orig.tar.gz" . ||
    fail "cannot make the upstream tarball"
(cd "$out/src" && env -u MAKEFLAGS -u MAKELEVEL -u MFLAGS \
    DEB_BUILD_OPTIONS="nocheck parallel=$(nproc)" \
    timeout 1500 dpkg-buildpackage -us -uc) >"$out/build.log" 2>&1 ||
    fail "dpkg-buildpackage failed: $(tail -n 40 "$out/build.log")"
rm -rf "$out/src"

# The package's upstream version is the project's, whatever the Debian revision.
deb=$(package_file "$out" "$version" deb)
package_file "$out" "$version" changes >/dev/null
ls "$out"/zelp_"$version"-*.dsc >/dev/null 2>&1 || fail "no source package: $(ls "$out")"

echo "built $(basename "$deb")"
