# Shared by the packaging tests: failing with a message, a work folder, bounded waits, Xvfb.
# Sourced, not run.

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

need_tool() { # path as found by CMake, tool name, Debian package
    [[ -n $1 && $1 != *-NOTFOUND && -x $1 ]] || fail "$2 not found; install the $3 package"
}

source "$(dirname "${BASH_SOURCE[0]}")/../../tools/lib/private-x.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/zelp-dist-test.XXXXXX")

cleanup() {
    stop_started
    rm -rf "$work"
}
trap cleanup EXIT

# The lines of an appstreamcli log that are findings. AppStream 1.0 (1.0.5 on Debian 13) asks for
# <developer> in place of <developer_name>, a tag 0.16 (0.16.1 on Debian 12) does not know yet and
# only notes; that one note is no finding there.
appstream_findings() { # appstreamcli, log
    local findings
    findings=$(grep -E '^[EWIP]:' "$2" || true)
    if [[ $(timeout 30 "$1" --version) =~ version:\ 0\. ]]; then
        findings=$(grep -Ev '^I: [^ ]+: unknown-tag developer$' <<<"$findings" || true)
    fi
    echo -n "$findings"
}

# The hints of an "appstreamcli compose --print-report=full" log, one line each as "TAG detail":
# its report gives a hint as "  I: tag" with the detail on the next line, coloured even with
# --no-color. The note on <developer> is left out on AppStream 0.16, as above.
compose_hints() { # appstreamcli, log
    local hints
    hints=$(sed 's/\x1b\[[0-9;]*m//g' "$2" | awk '/^ +[EWIP]: /{tag=$2; getline; print tag, $NF}')
    if [[ $(timeout 30 "$1" --version) =~ version:\ 0\. ]]; then
        hints=$(grep -Ev '^asv-unknown-tag developer$' <<<"$hints" || true)
    fi
    echo -n "$hints"
}

# Starts a private X server on a free display and points DISPLAY at it.
start_xvfb() {
    start_private_xvfb "$work" 1280x1024x24 || fail "no private X server"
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
