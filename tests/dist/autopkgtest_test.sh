#!/usr/bin/env bash
# Debian's test harness on the built package: autopkgtest with its null runner installs the
# package and runs the tests of debian/tests on this machine. Installing is for machines that
# are there to be changed, a chroot or CI; elsewhere the test says so and is skipped.
# usage: autopkgtest_test.sh OUT_DIR VERSION SANITIZED
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

out=$1 version=$2 sanitized=$3

skip_if_sanitized "$sanitized"
command -v autopkgtest >/dev/null || fail "autopkgtest not found; install the autopkgtest package"
if [[ ${CI:-} != true ]] && ! ischroot 2>/dev/null; then
    echo "skipped: autopkgtest's null runner installs the package here; it runs in a chroot" \
        "(tools/dev.sh test-debian13) and under CI"
    exit 77
fi
[[ $(id -u) -eq 0 ]] || fail "autopkgtest's null runner installs packages and needs root"

deb=$(package_file "$out" "$version" deb)
found=("$out"/zelp_"$version"-*.dsc)
dsc=${found[0]}
[[ ${#found[@]} -eq 1 && -f $dsc ]] || fail "no single source package in $out"

# A package the machine did not have before goes again afterwards.
installed_before=false
dpkg-query -W -f='${Status}' zelp 2>/dev/null | grep -q 'install ok installed' &&
    installed_before=true
# Its temporary files go in the test's folder, which apt's own user, reading the package from
# there, must be able to pass through.
chmod 711 "$work"
status=0
TMPDIR=$work timeout 900 autopkgtest --output-dir "$work/results" "$deb" "$dsc" -- null \
    >"$work/autopkgtest.log" 2>&1 || status=$?
if [[ $installed_before == false ]]; then
    DEBIAN_FRONTEND=noninteractive apt-get purge -y -q zelp >/dev/null 2>&1 || true
fi
((status == 0)) || fail "autopkgtest ended with status $status: $(tail -n 40 "$work/autopkgtest.log")"
grep -Eq '^smoke +PASS' "$work/results/summary" ||
    fail "the smoke test did not pass: $(cat "$work/results/summary")"
echo "autopkgtest passes: $(cat "$work/results/summary")"
