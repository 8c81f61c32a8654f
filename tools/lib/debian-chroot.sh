# Runs the test command in a chroot of another Debian release, made with mmdebstrap from the
# archive apt uses here and kept between runs. Sourced by dev.sh, which is then in the source tree.

source "$(dirname "${BASH_SOURCE[0]}")/source-copy.sh"

# The chroot's place: outside the clone, so a fresh clone on the same machine finds it again.
chroot_dir() { # codename
    echo "${ZELP_CHROOT_CACHE:-/var/cache/zelp}/$1"
}

# The archive URI apt here uses for a suite of this release, read from apt's own configuration.
host_archive() { # suite suffix: "" or "-security"
    local codename
    codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
    apt-get indextargets --format '$(REPO_URI) $(CODENAME) $(TARGET_OF)' |
        awk -v suite="$codename$1" '$2 == suite && $3 == "deb" {print $1; exit}'
}

# Every mount under the chroot, deepest first.
chroot_mounts() { # root
    awk -v root="$1" '$2 == root || index($2, root "/") == 1 {print $2}' /proc/self/mounts | sort -r
}

# Unmounts everything under the chroot, deepest first, and again while anything is left: a run
# that was stopped and one after it may each have mounted on the same places. What is still busy
# is detached. Fails only when something stays mounted, never for finding nothing.
unmount_chroot() { # root
    local mounts mount round
    for ((round = 0; round < 5; round++)); do
        mounts=$(chroot_mounts "$1")
        [[ -n $mounts ]] || return 0
        while read -r mount; do
            umount "$mount" 2>/dev/null || umount -l "$mount" 2>/dev/null || true
        done <<<"$mounts"
    done
    [[ -z $(chroot_mounts "$1") ]] || {
        echo "test-in: still mounted under $1: $(chroot_mounts "$1" | tr '\n' ' ')" >&2
        return 1
    }
}

# The processes whose root is the chroot: those a run started there. One find for them all, as a
# busy machine has thousands of processes.
chroot_processes() { # root
    find /proc -mindepth 2 -maxdepth 2 -path '/proc/[0-9]*/root' -lname "$1" -printf '%h\n' 2>/dev/null |
        sed 's|^/proc/||' || true
}

# Ends what still runs in the chroot, politely and then for certain. A suite goes on when the run
# that entered the chroot is killed, and would hold the chroot's mounts, its X servers and its
# screen reader against the next run.
stop_chroot_processes() { # root
    local pids signal i
    for signal in TERM KILL; do
        mapfile -t pids < <(chroot_processes "$1")
        ((${#pids[@]} > 0)) || return 0
        [[ $signal == KILL ]] || echo "test-in: ending what still runs in $1: ${pids[*]}" >&2
        kill "-$signal" "${pids[@]}" 2>/dev/null || true
        for ((i = 0; i < 50; i++)); do
            [[ -n $(chroot_processes "$1") ]] || return 0
            sleep 0.1
        done
    done
}

# Whatever an earlier run left in the chroot or in one half made, so that this run starts clean.
clear_chroot() { # root
    local dir status=0
    for dir in "$1" "$1.new"; do
        stop_chroot_processes "$dir"
        unmount_chroot "$dir" || status=1
    done
    return "$status"
}

# True when the suite's Release file has a Valid-Until that has passed. A frozen copy of the
# archive serves such files for testing and unstable, and for the security and updates suites
# of a stable release once they are a week old; apt refuses them unless told not to check. A
# live archive renews them long before, and a stable release's own suite has none, so the check
# is turned off only where the archive asks for it.
release_expired() { # archive URI, suite
    local work until
    work=$(mktemp -d)
    # Readable by the user apt downloads as.
    chmod 755 "$work"
    if /usr/lib/apt/apt-helper download-file "${1%/}/dists/$2/InRelease" "$work/InRelease" \
        >/dev/null 2>&1; then
        until=$(sed -n 's/^Valid-Until: *//p' "$work/InRelease" | head -n 1)
    fi
    rm -rf "$work"
    [[ -n ${until:-} ]] && (($(date -d "$until" +%s) < $(date +%s)))
}

# Where this run and the chroot's own apt may take the archive's expired Release files: written
# on each run, since a kept chroot outlives the archive's state when it was made.
valid_until_conf=etc/apt/apt.conf.d/50zelp-expired-release

# The deb lines for the release: its suite, updates and security, from the archive and security
# archive apt uses here. The security archive is left out where apt here names none.
release_sources() { # codename
    local archive security
    archive=$(host_archive "")
    security=$(host_archive -security)
    [[ -n $archive ]] || {
        echo "test-$1: apt here names no Debian archive for this release" >&2
        return 1
    }
    echo "$archive $1"
    echo "$archive $1-updates"
    [[ -z $security ]] || echo "$security $1-security"
}

# True when one of the suites has an expired Release file.
archive_expired() { # lines of release_sources
    local uri suite
    while read -r uri suite; do
        release_expired "$uri" "$suite" && return 0
    done <<<"$1"
    return 1
}

# Makes the chroot once: the release's essential packages and apt. What the suite needs comes
# later, from the set-up in the chroot.
make_chroot() { # codename, root, lines of release_sources, "expired" when their Release files are
    local codename=$1 root=$2 uri suite sources=() options=()
    [[ -f $root/.zelp-complete ]] && return 0
    # A run that was stopped may have left a chroot half made.
    rm -rf --one-file-system "$root" "$root.new"
    mkdir -p "$(dirname "$root")"
    while read -r uri suite; do
        sources+=("deb $uri $suite main")
    done <<<"$3"
    # The option is given to mmdebstrap's apt alone; the chroot's own apt takes it from the file
    # each run writes.
    [[ ${4:-} != expired ]] || options=(--aptopt='Acquire::Check-Valid-Until "false"'
        --customize-hook='rm -f "$1/etc/apt/apt.conf.d/99mmdebstrap"')
    echo "making a Debian $codename chroot in $root"
    nice -n 19 ionice -c 2 -n 7 mmdebstrap --variant=apt --mode=root "${options[@]}" "$codename" \
        "$root.new" "${sources[@]}"
    # Packages installed in the chroot start no services there.
    printf '#!/bin/sh\nexit 101\n' >"$root.new/usr/sbin/policy-rc.d"
    chmod 755 "$root.new/usr/sbin/policy-rc.d"
    touch "$root.new/.zelp-complete"
    mv "$root.new" "$root"
}

# The chroot's apt told to take expired Release files, or no longer told.
set_valid_until() { # root, "expired" when the archive's Release files are
    if [[ ${2:-} == expired ]]; then
        echo 'Acquire::Check-Valid-Until "false";' >"$1/$valid_until_conf"
    else
        rm -f "$1/$valid_until_conf"
    fi
}

# Copies the source as it stands to /src in the chroot, as a git checkout of its own: the
# packaging test builds from what git lists.
copy_source() { # root
    local src=$1/src
    rm -rf --one-file-system "$src"
    copy_checkout . "$src"
    # Root owns the copy, as git in the chroot wants of a checkout it works in.
    chown -R 0:0 "$src"
    git -C "$src" init -q
    git -C "$src" add -A
}

# Where the chroot finds the lock file ZELP_SUITE_LOCK or ZELP_BUILD_LOCK names here.
chroot_lock() { # SUITE or BUILD
    echo "/run/zelp-${1,,}.lock"
}

# The host's /proc, /sys, /dev and /dev/pts bound in, and a shared-memory folder of its own.
mount_chroot() { # root
    local dir
    for dir in proc sys dev dev/pts; do
        mount --bind "/$dir" "$1/$dir"
        # What is mounted in the chroot stays there, whatever the host's propagation.
        mount --make-rslave "$1/$dir"
    done
    mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$1/dev/shm"
    # The locks that suites and builds here take turns by, the same files in the chroot.
    local kind lock
    for kind in SUITE BUILD; do
        lock=ZELP_${kind}_LOCK
        [[ -n ${!lock:-} ]] || continue
        touch "$1$(chroot_lock "$kind")"
        mount --bind "${!lock}" "$1$(chroot_lock "$kind")"
    done
}

# The game built in the chroot beside the one built here, one after the other on one private X
# server: the start and instructions screens must be the same to the pixel. The game screen
# shows a fresh puzzle each time, so it is left out.
compare_screens() { # root
    local root=$1 work status=0 screen differing
    mkdir -p build
    (
        # The locks dev.sh's builds take, in the same order.
        flock 9
        [[ -z ${ZELP_BUILD_LOCK:-} ]] || flock 8
        [[ -f build/CMakeCache.txt ]] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release \
            -DZELP_TESTS=OFF >/dev/null
        beside_suites cmake --build build --target zelp >/dev/null
    ) 9>build/.lock 8>>"${ZELP_BUILD_LOCK:-/dev/null}"
    work=$(mktemp -d "${TMPDIR:-/tmp}/zelp-compare.XXXXXX")
    # chroot and env replace themselves, so the game keeps the process the screenshots follow.
    printf '#!/bin/sh\nexec chroot "%s" /usr/bin/env -i DISPLAY="$DISPLAY" HOME=/tmp LANG=C.UTF-8 %s\n' \
        "$root" /src/build/main/zelp >"$work/in-chroot"
    chmod 755 "$work/in-chroot"
    (
        source tools/lib/private-x.sh
        trap stop_started EXIT
        start_private_xvfb "$work" 1024x768x24
        tools/screenshots/make-screenshots --on-this-display build/main/zelp "$work/here"
        tools/screenshots/make-screenshots --on-this-display "$work/in-chroot" "$work/there"
    ) >"$work/log" 2>&1 || {
        cat "$work/log" >&2
        status=1
    }
    for screen in start instructions; do
        [[ $status == 0 ]] || break
        differing=$(compare -metric AE "$work/here/$screen.png" "$work/there/$screen.png" \
            null: 2>&1) || true
        echo "the $screen screen built here and in the chroot: $differing pixels differ"
        [[ $differing == 0 ]] || status=1
    done
    rm -rf "$work"
    return "$status"
}

# Runs in the chroot, made first where it is missing, with only CI's variable coming along from
# here: the test command, and then the chroot's game beside this one's; or for "make" the set-up
# alone, which installs what the suite needs there and runs nothing, so that a chroot can be made
# while a suite runs elsewhere. One run at a time uses a chroot, since a run ends whatever an
# earlier one left running there.
in_chroot() { # codename, "test" or "make", then for the test the test command's words after it
    local codename=$1 what=$2 root sources expired="" lock status=0 command
    local words=("${@:3}")
    root=$(realpath -m "$(chroot_dir "$codename")")
    git rev-parse --is-inside-work-tree >/dev/null 2>&1 || {
        echo "test-$codename: run it from a git clone" >&2
        return 1
    }
    install_missing test
    command -v mmdebstrap >/dev/null || install_packages mmdebstrap
    mkdir -p "$(dirname "$root")"
    exec {lock}>"$root.lock"
    flock -n "$lock" || {
        echo "test-$codename: another run uses $root; waiting for it"
        flock "$lock"
    }
    # Expanded now: the trap runs after this function's locals are gone.
    # shellcheck disable=SC2064
    trap "clear_chroot $(printf %q "$root") || true" EXIT
    # A signal ends the run at once, not when the suite in the chroot ends; the EXIT trap then
    # ends that suite.
    trap 'exit 130' INT
    trap 'exit 143' TERM
    trap 'exit 129' HUP
    clear_chroot "$root"
    sources=$(release_sources "$codename")
    if archive_expired "$sources"; then
        expired=expired
        echo "test-$codename: the archive's Release files have expired; apt is told to take them"
    fi
    # Making the chroot and installing there go on beside a suite, at the lowest priority: they
    # wait mostly on the archive and the disk, and the suite's programs come first.
    make_chroot "$codename" "$root" "$sources" "$expired"
    set_valid_until "$root" "$expired"
    copy_source "$root"
    mount_chroot "$root"
    command="nice -n 19 ionice -c 2 -n 7 bash -c 'source tools/lib/packages.sh && install_missing test'"
    # The words are "release" and the suite's labels, which need no quoting.
    [[ $what != test ]] || command+=" && bash tools/dev.sh test ${words[*]}"
    # In the background, so that the traps above run while it does; the lock stays here.
    chroot "$root" /usr/bin/env -i CI="${CI:-}" HOME=/root LANG=C.UTF-8 TERM="${TERM:-dumb}" \
        ${ZELP_SUITE_LOCK:+ZELP_SUITE_LOCK=$(chroot_lock SUITE)} \
        ${ZELP_BUILD_LOCK:+ZELP_BUILD_LOCK=$(chroot_lock BUILD)} \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        bash -c "cd /src && $command" {lock}>&- </dev/null &
    wait $! || status=$?
    [[ $status != 0 || $what != test ]] || compare_screens "$root" {lock}>&- || status=$?
    clear_chroot "$root" || status=1
    trap - EXIT INT TERM HUP
    exec {lock}>&-
    return "$status"
}
