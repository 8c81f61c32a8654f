# Shared by the packaging tests: failing with a message, a work folder, bounded waits, Xvfb.
# Sourced, not run.

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

need_tool() { # path as found by CMake, tool name, Debian package
    [[ -n $1 && $1 != *-NOTFOUND && -x $1 ]] || fail "$2 not found; install the $3 package"
}

work=$(mktemp -d "${TMPDIR:-/tmp}/zelp-dist-test.XXXXXX")
started_pids=()

# True once the process has ended, also while it waits to be reaped.
gone() { # pid
    local stat
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 0
    [[ ${stat##*) } == Z* ]]
}

# Ends a process this script started: politely, then for certain, and reaps it.
stop() { # pid
    local i
    kill -TERM "$1" 2>/dev/null || true
    for ((i = 0; i < 50; i++)); do
        gone "$1" && break
        sleep 0.1
    done
    kill -KILL "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
    local kept=() pid
    for pid in "${started_pids[@]}"; do
        [[ $pid == "$1" ]] || kept+=("$pid")
    done
    started_pids=("${kept[@]}")
}

cleanup() {
    # Newest first, so a program goes before the X server it runs on.
    while ((${#started_pids[@]} > 0)); do
        stop "${started_pids[-1]}"
    done
    rm -rf "$work"
}
trap cleanup EXIT

# Polls a command every 0.1 s until it succeeds or the given number of seconds has passed.
wait_until() { # seconds, command...
    local deadline=$((SECONDS + $1))
    shift
    while ((SECONDS < deadline)); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

has_line() { # file
    [[ $(wc -l <"$1") -ge 1 ]]
}

# Starts a private X server on a free display and points DISPLAY at it.
start_xvfb() {
    local number_file=$work/display
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset \
        3>"$number_file" >"$work/xvfb.log" 2>&1 &
    started_pids+=($!)
    # The number is written, ending in a newline, once the server accepts clients.
    wait_until 20 has_line "$number_file" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    DISPLAY=:$(head -n1 "$number_file")
    export DISPLAY
    unset WAYLAND_DISPLAY
}

# A sanitizer build links the sanitizer runtimes, so its Depends would name them; nobody ships it.
skip_if_sanitized() { # ON or OFF
    if [[ $1 == ON ]]; then
        echo "skipped: a sanitizer build is not packaged"
        exit 77
    fi
}

# Prints the one package file of this version, whatever its Debian revision, or fails.
package_file() { # folder, upstream version, extension
    local found
    found=("$1"/zelp_"$2"-*_"$(dpkg --print-architecture)".$3)
    [[ ${#found[@]} -eq 1 && -f ${found[0]} ]] ||
        fail "no single zelp_$2-*.$3 in $1: $(ls "$1" 2>&1 | tr '\n' ' ')"
    echo "${found[0]}"
}
