# Installs Debian packages that are missing, through sudo when not run as root: the game's own
# lists for the set-up, or whatever a script names. Sourced, not run.

packages_list=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/packages.txt
test_packages_list=$(dirname "$packages_list")/packages-test.txt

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

# The packages a list names for this release. A line names one package, and may end in the
# codenames of the releases it is for, in brackets ("mutter-dev-bin [forky]"); a package that
# only some releases have, or need, is named so. The codename is the one /etc/os-release gives.
wanted_packages() { # list file
    local codename name releases
    codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
    while read -r name releases; do
        [[ -z $name || $name == \#* ]] && continue
        if [[ -n $releases ]]; then
            [[ $releases =~ ^\[([a-z0-9 ,]*)\]$ ]] || {
                echo "$1: \"$name $releases\" is not a package and a bracketed list of releases" >&2
                return 1
            }
            releases=${BASH_REMATCH[1]//,/ }
            [[ " $releases " == *" $codename "* ]] || continue
        fi
        echo "$name"
    done <"$1"
}

# What "play" needs (tools/packages.txt: building and running the game), or with "test" also
# what the test suite needs (tools/packages-test.txt), for this release.
install_missing() { # play or test
    local lists=("$packages_list") wanted=() listed list
    [[ ${1:-play} == test ]] && lists+=("$test_packages_list")
    for list in "${lists[@]}"; do
        listed=$(wanted_packages "$list") || return 1
        [[ -z $listed ]] || mapfile -t -O "${#wanted[@]}" wanted <<<"$listed"
    done
    install_packages "${wanted[@]}"
}
