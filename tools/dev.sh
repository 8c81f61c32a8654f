#!/usr/bin/env bash
# One-command set-up for a fresh Debian 12, 13 or testing machine: "play" builds and starts the
# game, "test" builds and runs the whole suite (a release build, then a sanitizer build; "test
# release" the first alone), and "test-in CODENAME" runs that test command again in a chroot of
# the Debian release of that codename ("test-debian13" in one of Debian 13; "make-chroot CODENAME"
# makes that chroot and installs what the suite needs there, and tests nothing).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$here"

source tools/lib/packages.sh

# Where ZELP_SUITE_LOCK names a lock file, as CI runs suites, builds and chroot set-ups side by
# side, a suite runs alone: it takes the lock for itself, and the work that would slow it shares
# the lock. On a busy machine the suite's end-to-end tests would run out of patience; and only one
# Orca runs for a user at a time, while the chroots share the user.
beside_suites() { # command or function...
    [[ -n ${ZELP_SUITE_LOCK:-} ]] || {
        "$@"
        return
    }
    (
        flock -s 7
        "$@"
    ) 7>>"$ZELP_SUITE_LOCK"
}

# One build at a time in a folder: a chroot run brings build/ up to date to compare its game with
# this one's, also while a test command here builds it. Where ZELP_BUILD_LOCK names a lock file,
# builds run side by side take turns, since each takes every core.
build() { # dir, extra cmake args...
    local dir=$1
    shift
    mkdir -p "$dir"
    (
        flock 9
        [[ -z ${ZELP_BUILD_LOCK:-} ]] || flock 8
        beside_suites cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
        beside_suites cmake --build "$dir"
    ) 9>"$dir/.lock" 8>>"${ZELP_BUILD_LOCK:-/dev/null}"
}

# Inside a git checkout, commits are checked by the versioned hooks; a CI run leaves the
# checkout's configuration alone, and a source tree without git has nothing to set.
use_hooks() {
    [[ ${CI:-} == true ]] && return 0
    git rev-parse --is-inside-work-tree >/dev/null 2>&1 || return 0
    git config core.hooksPath .githooks
}

run_suite() { # dir
    local lock=()
    [[ -z ${ZELP_SUITE_LOCK:-} ]] || lock=(flock "$ZELP_SUITE_LOCK")
    "${lock[@]}" ctest --test-dir "$1" --output-on-failure --timeout 600
}

usage() {
    echo "usage: $0 play|test [release]|test-in CODENAME [release]|test-debian13 [release]|make-chroot CODENAME" >&2
    exit 2
}

# What follows the command: for test-in the codename first, then for the tests "release" or
# nothing.
case "${1:-}" in
play) [[ $# -eq 1 ]] || usage ;;
test | test-debian13) [[ $# -eq 1 || ($# -eq 2 && $2 == release) ]] || usage ;;
test-in) [[ ${2:-} =~ ^[a-z]+$ && ($# -eq 2 || ($# -eq 3 && $3 == release)) ]] || usage ;;
make-chroot) [[ $# -eq 2 && $2 =~ ^[a-z]+$ ]] || usage ;;
*) usage ;;
esac

case "${1:-}" in
play)
    install_missing play
    use_hooks
    build build -DCMAKE_BUILD_TYPE=Release -DZELP_TESTS=OFF
    exec ./build/main/zelp
    ;;
test)
    beside_suites install_missing test
    use_hooks
    # Formatting first: it is the quickest to fail.
    bash tools/check-format
    build build -DCMAKE_BUILD_TYPE=Release -DZELP_TESTS=ON
    run_suite build
    [[ ${2:-} == release ]] && exit 0
    build build-asan -DCMAKE_BUILD_TYPE=Debug -DZELP_TESTS=ON -DZELP_SANITIZE=ON
    ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$here/tests/lsan.supp" \
        UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 run_suite build-asan
    ;;
test-in | test-debian13 | make-chroot)
    # Making the chroot, mounting into it and entering it are for root alone.
    [ "$(id -u)" -eq 0 ] || exec sudo --preserve-env=CI,ZELP_CHROOT_CACHE,ZELP_SUITE_LOCK,ZELP_BUILD_LOCK bash "$here/tools/dev.sh" "$@"
    source tools/lib/debian-chroot.sh
    case $1 in
    test-in) in_chroot "$2" test "${3:-}" ;;
    test-debian13) in_chroot trixie test "${2:-}" ;;
    make-chroot) in_chroot "$2" make ;;
    esac
    ;;
esac
