# Copies a checkout's files that git tracks or would, as they are in the work tree, to a folder:
# the source as it stands, without the build folders git ignores. Sourced, not run.

copy_checkout() { # checkout, destination folder
    local to
    mkdir -p "$2"
    to=$(cd "$2" && pwd)
    (cd "$1" && git ls-files -z --cached --others --exclude-standard |
        while IFS= read -r -d '' path; do
            # Files deleted but not yet committed are still listed.
            if [[ -e $path || -L $path ]]; then printf '%s\0' "$path"; fi
        done | xargs -0 -r cp --parents -a -t "$to")
}
