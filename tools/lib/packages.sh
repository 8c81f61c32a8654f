# Installs Debian packages that are missing, through sudo when not run as root: the game's own
# list for the set-up, or whatever a script names. Sourced, not run.

packages_list=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/packages.txt

# Installs those of the named packages that are not installed yet; fails when apt does.
install_packages() { # package...
    local missing=() p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" apt-get update -q &&
        DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# Everything tools/packages.txt names: the build, the game and the test suite.
install_missing() {
    local wanted=()
    mapfile -t wanted < <(grep -v '^\s*#' "$packages_list" | grep -v '^\s*$')
    install_packages "${wanted[@]}"
}
