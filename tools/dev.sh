#!/usr/bin/env bash
# One-command set-up for a fresh Debian 12, 13 or testing machine: "play" builds and starts the
# game, "test" builds and runs the whole suite (a release build, then a sanitizer build; "test
# release" the first alone; labels after it, such as "test offscreen x11", run the tests that
# carry any of them), and "test-in CODENAME" runs that test command again in a chroot of the
# Debian release of that codename ("test-debian13" in one of Debian 13; "make-chroot CODENAME"
# makes that chroot and installs what the suite needs there, and tests nothing).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$here"

source tools/lib/packages.sh

# Where ZELP_SUITE_LOCK names a lock file, as CI runs suites and builds side by side, a build runs
# at the lowest priority, on what the suites leave of the processor and the disk: beside a build
# of normal priority the suite's end-to-end tests run out of patience on two cores, and a suite
# spends most of its time waiting on its servers, which a build then fills. (Suites take turns
# by the lock only for the load: each takes X displays no other server holds, and each Orca looks
# only for an Orca of its own session.)
beside_suites() { # command...
    if [[ -n ${ZELP_SUITE_LOCK:-} ]]; then
        nice -n 19 ionice -c 2 -n 7 "$@"
    else
        "$@"
    fi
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

# The suite's labels, each for what a test needs (README, "The suite's labels").
suite_labels=(offscreen x11 desktop reader dist)

# The whole suite, or with labels given the tests that carry any of them.
run_suite() { # dir, labels...
    local dir=$1 lock=() chosen=()
    shift
    [[ -z ${ZELP_SUITE_LOCK:-} ]] || lock=(flock "$ZELP_SUITE_LOCK")
    (($# == 0)) || chosen=(--label-regex "^($(
        IFS='|'
        echo "$*"
    ))\$")
    "${lock[@]}" ctest --test-dir "$dir" --output-on-failure --timeout 600 "${chosen[@]}"
}

usage() {
    echo "usage: $0 play | test [release] [LABEL...] | test-in CODENAME [release] [LABEL...] |" \
        "test-debian13 [release] [LABEL...] | make-chroot CODENAME" >&2
    echo "  LABEL: ${suite_labels[*]}" >&2
    exit 2
}

# Whether each word is one of the suite's labels.
labels_only() { # words...
    local word label
    for word in "$@"; do
        for label in "${suite_labels[@]}" ""; do
            [[ $word != "$label" ]] || break
        done
        [[ -n $label ]] || return 1
    done
}

# What follows the command: for test-in the codename first, then for the tests "release" or
# nothing, then labels or none.
case "${1:-}" in
play) [[ $# -eq 1 ]] || usage ;;
test | test-debian13)
    first=2
    [[ ${2:-} != release ]] || first=3
    labels_only "${@:first}" || usage
    ;;
test-in)
    first=3
    [[ ${3:-} != release ]] || first=4
    [[ ${2:-} =~ ^[a-z]+$ ]] && labels_only "${@:first}" || usage
    ;;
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
    install_missing test
    use_hooks
    # Formatting first: it is the quickest to fail.
    bash tools/check-format
    build build -DCMAKE_BUILD_TYPE=Release -DZELP_TESTS=ON
    run_suite build "${@:first}"
    [[ ${2:-} == release ]] && exit 0
    build build-asan -DCMAKE_BUILD_TYPE=Debug -DZELP_TESTS=ON -DZELP_SANITIZE=ON
    ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$here/tests/lsan.supp" \
        UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 run_suite build-asan "${@:first}"
    ;;
test-in | test-debian13 | make-chroot)
    # Making the chroot, mounting into it and entering it are for root alone.
    [ "$(id -u)" -eq 0 ] || exec sudo --preserve-env=CI,ZELP_CHROOT_CACHE,ZELP_SUITE_LOCK,ZELP_BUILD_LOCK bash "$here/tools/dev.sh" "$@"
    source tools/lib/debian-chroot.sh
    case $1 in
    test-in) in_chroot "$2" test "${@:3}" ;;
    test-debian13) in_chroot trixie test "${@:2}" ;;
    make-chroot) in_chroot "$2" make ;;
    esac
    ;;
esac
