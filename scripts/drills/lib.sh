# Shared by the drills. Run a drill by hand after a build:
#   scripts/drills/<drill>.sh
# or every drill through ctest: (cd build && ctest -L drill --output-on-failure).
# DOLVANE_DRILL and DOLVANE_PROGRAM name the drill helper and the staged program folder;
# by hand they default to those of ./build.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
DRILL=${DOLVANE_DRILL:-$root/build/tests/drills/dolvane-drill}
PROGRAM=${DOLVANE_PROGRAM:-$root/build/program}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
[ -x "$DRILL" ] || { echo "no drill helper at $DRILL: build first"; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/dolvane-drill.XXXXXX")
cleanups=()
cleanup() {
    local c
    for c in "${cleanups[@]}"; do eval "$c"; done
    rm -rf "$work"
}
trap cleanup EXIT

# skip REASON: the drill cannot run on this machine; ctest shows it as skipped.
skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAILED: $*"; exit 1; }

# program_copy DIR: a program folder with the shipped data (no executables) in DIR.
program_copy() {
    mkdir -p "$1"
    (cd "$PROGRAM" && find . -maxdepth 1 -mindepth 1 -type d -print0 | xargs -0 -I{} cp -r {} "$1/")
    (cd "$PROGRAM" && find . -maxdepth 1 -type f -name '*.xml' -exec cp {} "$1/" \;)
    mkdir -p "$1/UsersData" "$1/UsersLog"
}
