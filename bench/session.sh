# The desktop sessions bench/run measures in, as players have them: a session bus with the
# accessibility bus's launcher, accessibility off or on, X11 or a Wayland compositor, scale 1 or
# 2, an idle or a busy machine. Sourced by bench/run after tools/lib/private-x.sh, with $work set.

session_group= session_weston= session_busy=()

# A process group of its own for each part of a session, ended as a whole: the buses start
# helpers of their own (the accessibility bus's daemon, its registry) that no PID here names.
session_spawn() { # log, command...
    local log=$1
    shift
    setsid "$@" >"$log" 2>&1 </dev/null &
    echo $!
}
end_group() { # pgid
    [[ -n $1 ]] || return 0
    kill -TERM -- "-$1" 2>/dev/null
    local i
    for ((i = 0; i < 50; i++)); do
        kill -0 -- "-$1" 2>/dev/null || break
        sleep 0.05
    done
    kill -KILL -- "-$1" 2>/dev/null
    wait "$1" 2>/dev/null
    return 0
}

# A bus call that waits at most 5 s for its answer.
bus_call() { # dest path method args...
    dbus-send --session --print-reply --reply-timeout=5000 --dest="$1" "$2" "$3" "${@:4}" >/dev/null 2>&1
}
launcher_up() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
        string:org.a11y.Bus 2>/dev/null | grep -q 'boolean true'
}

# Starts a session bus and the accessibility bus's launcher, which starts the accessibility bus
# at once as GNOME's and Plasma's sessions do. "reader" also switches accessibility on, as a
# screen reader does when it starts.
session_up() { # sighted | reader
    local address=$work/session-bus.address
    rm -f "$address"
    session_group=$(session_spawn "$work/session.log" sh -c '
        dbus-daemon --session --nofork --print-address=3 3>"$1" &
        while [ ! -s "$1" ]; do sleep 0.02; done
        DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$1") exec /usr/libexec/at-spi-bus-launcher --launch-immediately
    ' session "$address")
    wait_until 5 test -s "$address" || return 1
    DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$address")
    export DBUS_SESSION_BUS_ADDRESS
    unset NO_AT_BRIDGE AT_SPI_BUS_ADDRESS
    wait_until 5 launcher_up || return 1
    bus_call org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress || return 1
    local on=false
    [[ $1 == reader ]] && on=true
    local p
    for p in IsEnabled ScreenReaderEnabled; do
        bus_call org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
            string:org.a11y.Status "string:$p" "variant:boolean:$on" || return 1
    done
}

session_down() {
    end_group "$session_group"
    session_group=
    unset DBUS_SESSION_BUS_ADDRESS
}

# A nested weston on the private X server, filling it, at the given scale; the programs then
# open on Wayland, and the screen watcher sees weston's output on the X server.
weston_up() { # scale
    local dir=$work/weston runtime=$XDG_RUNTIME_DIR
    mkdir -p "$dir"
    cat >"$dir/weston.ini" <<EOF
[core]
idle-time=0
[shell]
panel-position=none
locking=false
animation=none
startup-animation=none
close-animation=none
focus-animation=none
[output]
name=X1
scale=$1
EOF
    rm -f "$runtime/zelp-bench-wl" "$runtime/zelp-bench-wl.lock"
    # Its window fills the X server: its width and height are logical, its pixels the scale's.
    session_weston=$(session_spawn "$work/weston.log" weston --backend=x11-backend.so --use-pixman \
        --width=$((screen_w / $1)) --height=$((screen_h / $1)) --socket=zelp-bench-wl \
        --config="$dir/weston.ini")
    wait_until 10 test -S "$runtime/zelp-bench-wl" || return 1
    export WAYLAND_DISPLAY=zelp-bench-wl QT_QPA_PLATFORM=wayland GDK_BACKEND=wayland
    # weston's first frames, its background fading in, are over before anything is measured.
    "$probe" settle 500 10000 >/dev/null
}

weston_down() {
    end_group "$session_weston"
    session_weston=
    unset WAYLAND_DISPLAY
    export QT_QPA_PLATFORM=xcb GDK_BACKEND=x11
}

# The scale every program is drawn at: on X11 each toolkit is told, on Wayland the compositor's
# output says it.
scale_env() { # scale
    if [[ $1 == 1 ]]; then
        unset QT_SCALE_FACTOR GDK_SCALE
    elif [[ -z ${WAYLAND_DISPLAY:-} ]]; then
        export QT_SCALE_FACTOR=$1 GDK_SCALE=$1
    else
        unset QT_SCALE_FACTOR GDK_SCALE
    fi
}

# One busy loop per core beside the programs, as on a machine that builds or plays a video.
busy_up() {
    local i
    for ((i = 0; i < $(nproc); i++)); do
        session_busy+=("$(session_spawn /dev/null sh -c 'while :; do :; done')")
    done
}
busy_down() {
    local g
    for g in "${session_busy[@]}"; do end_group "$g"; done
    session_busy=()
}

session_cleanup() {
    busy_down
    weston_down
    session_down
}
