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

# Newest first, so a program goes before the X server it runs on.
stop_started() {
    while ((${#started_pids[@]} > 0)); do
        stop "${started_pids[-1]}"
    done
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

# Starts Xvfb on a display nobody uses and points DISPLAY at it; its log is folder/xvfb.log.
# Fails, with the log on standard error, when the server does not come up.
start_private_xvfb() { # folder, screen size as WxHxD
    local number_file=$1/display
    Xvfb -displayfd 3 -screen 0 "$2" -nolisten tcp -noreset 3>"$number_file" >"$1/xvfb.log" 2>&1 &
    started_pids+=($!)
    # The number is written, ending in a newline, once the server accepts clients.
    if ! wait_until 20 has_line "$number_file"; then
        echo "Xvfb did not start: $(cat "$1/xvfb.log")" >&2
        return 1
    fi
    DISPLAY=:$(head -n1 "$number_file")
    export DISPLAY
    unset WAYLAND_DISPLAY
}
