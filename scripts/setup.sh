# Sourced by run.sh and test.sh: installs the build packages that are
# missing, through apt-get when it can, else says which to install.
tarveno_packages="cmake g++ make binutils libncurses-dev libgtest-dev tmux unicode-data groff-base strace dpkg"

tarveno_missing_packages() {
    local missing="" p
    for p in $tarveno_packages; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
    done
    echo "$missing"
}

tarveno_setup() {
    if ! command -v dpkg-query >/dev/null 2>&1; then
        for tool in cmake c++ tmux groff; do
            command -v "$tool" >/dev/null 2>&1 && continue
            echo "tarveno: please install: $tarveno_packages (or your system's equivalents)" >&2
            return 1
        done
        return 0
    fi
    local missing
    missing=$(tarveno_missing_packages)
    [ -z "$missing" ] && return 0
    echo "tarveno: installing$missing" >&2
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null 2>&1; then sudo="sudo"; else
            echo "tarveno: please install as root: apt-get install$missing" >&2
            return 1
        fi
    fi
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -q >&2 && $sudo apt-get install -y -q $missing >&2 || {
        echo "tarveno: could not install$missing; please install them and run again" >&2
        return 1
    }
}
