# A private X server for scripts, and the processes started beside it: bounded waits, ending
# what was started, newest first. Sourced, not run; the sourcing script keeps its own traps.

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

# Newest first, so a program goes before the X server it runs on; then the displays' numbers are
# given back, with the socket a server that had to be killed left behind.
stop_started() {
    local number
    while ((${#started_pids[@]} > 0)); do
        stop "${started_pids[-1]}"
    done
    for number in "${private_displays[@]}"; do
        rm -f "/tmp/.X11-unix/X$number" "/tmp/.X$number-lock"
    done
    private_displays=()
}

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

has_line_or_gone() { # file, pid
    has_line "$1" || gone "$2"
}

# Takes the display number's lock file /tmp/.X<n>-lock for this shell, as X servers and the
# compositors that start XWayland take theirs; false when it is there already, whoever wrote it.
# The file appears whole, written first under another name: the compositors take a lock file they
# cannot read for one being written, and the X server one too short for one left broken, which it
# removes.
reserve_display() { # number
    local written
    written=$(mktemp /tmp/.zelp-X-lock-XXXXXX) || return 1
    printf '%10d\n' "$$" >"$written"
    chmod 444 "$written"
    if ln "$written" "/tmp/.X$1-lock" 2>/dev/null; then
        rm -f "$written"
        return 0
    fi
    rm -f "$written"
    return 1
}

# The numbers reserved for servers that came up on them.
private_displays=()

# Starts Xvfb on a display no other X server holds and points DISPLAY at it; its log is
# folder/xvfb.log. Xvfb started with -displayfd keeps no lock file and takes any number whose
# sockets are free, so a compositor that honours the lock files could take the same number and
# remove the server's socket (KWin 5.27 does); so the shell holds the lock, from before the
# server starts until stop_started has ended it, and clears what a killed server left. A number
# whose sockets another server holds ends Xvfb at once, and the next is tried. Fails, with the log
# on standard error, when no server comes up.
start_private_xvfb() { # folder, screen size as WxHxD
    local number_file=$1/display number pid failed=0
    for ((number = 0; number < 1000 && failed < 10; number++)); do
        reserve_display "$number" || continue
        : >"$number_file"
        Xvfb ":$number" -nolock -displayfd 3 -screen 0 "$2" -nolisten tcp -noreset \
            3>"$number_file" >"$1/xvfb.log" 2>&1 &
        pid=$!
        # The number is written, ending in a newline, once the server accepts clients.
        if wait_until 20 has_line_or_gone "$number_file" "$pid" && has_line "$number_file"; then
            started_pids+=("$pid")
            private_displays+=("$number")
            DISPLAY=:$number
            export DISPLAY
            unset WAYLAND_DISPLAY
            return 0
        fi
        stop "$pid"
        rm -f "/tmp/.X$number-lock"
        failed=$((failed + 1))
    done
    echo "Xvfb did not start: $(cat "$1/xvfb.log")" >&2
    return 1
}
