#!/usr/bin/env bash
# Two writers save into one program folder at the same time for DOLVANE_DRILL_SECONDS (20 by
# default): new waybills (taking names in the same seconds) and re-saves of their own. No log
# record, no update of one and no file may be lost, and no two may share a file.
. "$(dirname "$0")/lib.sh"
seconds=${DOLVANE_DRILL_SECONDS:-20}
folder=$work/program
program_copy "$folder"
"$DRILL" save "$folder" "$work/a" --seconds "$seconds" --seed 1 --tag A &
a=$!
"$DRILL" save "$folder" "$work/b" --seconds "$seconds" --seed 2 --tag B &
b=$!
wait "$a" || fail "writer A"
wait "$b" || fail "writer B"
"$DRILL" check "$folder" "$work/a" "$work/b" || fail "state after two writers"
echo "PASSED"
