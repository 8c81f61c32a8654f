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

unmount_chroot() { # root
    local mount
    while read -r mount; do
        umount "$mount" 2>/dev/null || umount -l "$mount"
    done < <(chroot_mounts "$1")
}

# Makes the chroot once: the release's essential packages and apt, from the archive and security
# archive apt uses here. What the suite needs comes later, from the set-up in the chroot.
make_chroot() { # codename, root
    local codename=$1 root=$2 archive security
    [[ -f $root/.zelp-complete ]] && return 0
    archive=$(host_archive "")
    security=$(host_archive -security)
    [[ -n $archive ]] || {
        echo "test-$codename: apt here names no Debian archive for this release" >&2
        return 1
    }
    # A run that was stopped may have left a chroot half made, or mounts in one.
    [[ -z $(chroot_mounts "$root")$(chroot_mounts "$root.new") ]] || {
        echo "test-$codename: something is still mounted under $root" >&2
        return 1
    }
    rm -rf --one-file-system "$root" "$root.new"
    mkdir -p "$(dirname "$root")"
    local sources=("deb $archive $codename main" "deb $archive $codename-updates main")
    [[ -z $security ]] || sources+=("deb $security $codename-security main")
    echo "making a Debian $codename chroot in $root"
    mmdebstrap --variant=apt --mode=root "$codename" "$root.new" "${sources[@]}"
    # Packages installed in the chroot start no services there.
    printf '#!/bin/sh\nexit 101\n' >"$root.new/usr/sbin/policy-rc.d"
    chmod 755 "$root.new/usr/sbin/policy-rc.d"
    touch "$root.new/.zelp-complete"
    mv "$root.new" "$root"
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

# The host's /proc, /sys, /dev and /dev/pts bound in, and a shared-memory folder of its own.
mount_chroot() { # root
    local dir
    for dir in proc sys dev dev/pts; do
        mount --bind "/$dir" "$1/$dir"
        # What is mounted in the chroot stays there, whatever the host's propagation.
        mount --make-rslave "$1/$dir"
    done
    mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$1/dev/shm"
}

# The game built in the chroot beside the one built here, one after the other on one private X
# server: the start and instructions screens must be the same to the pixel. The game screen
# shows a fresh puzzle each time, so it is left out.
compare_screens() { # root
    local root=$1 work status=0 screen differing
    [[ -f build/CMakeCache.txt ]] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DZELP_TESTS=OFF >/dev/null
    cmake --build build --target zelp >/dev/null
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

# The test command in the chroot, with only CI's variable coming along from here; then the
# chroot's game beside this one's.
test_in_chroot() { # codename, "release" for the release build's suite alone
    local codename=$1 which=${2:-} root status=0
    root=$(chroot_dir "$codename")
    git rev-parse --is-inside-work-tree >/dev/null 2>&1 || {
        echo "test-$codename: run it from a git clone" >&2
        return 1
    }
    install_missing test
    command -v mmdebstrap >/dev/null || install_packages mmdebstrap
    make_chroot "$codename" "$root"
    copy_source "$root"
    trap 'unmount_chroot "$root"' EXIT
    mount_chroot "$root"
    chroot "$root" /usr/bin/env -i CI="${CI:-}" HOME=/root LANG=C.UTF-8 TERM="${TERM:-dumb}" \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        bash -c "cd /src && bash tools/dev.sh test $which" || status=$?
    [[ $status != 0 ]] || compare_screens "$root" || status=$?
    unmount_chroot "$root"
    trap - EXIT
    return "$status"
}
