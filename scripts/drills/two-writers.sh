#!/usr/bin/env bash
# Several writers save into one program folder at the same time for DOLVANE_DRILL_SECONDS (20
# by default): two savers driving the program's save functions (new waybills, taking names in
# the same seconds, and re-saves of their own), and dolvane-cli saving new waybills. No log
# record, no update of one and no file may be lost, and no two may share a file.
. "$(dirname "$0")/lib.sh"
seconds=${DOLVANE_DRILL_SECONDS:-20}
CLI=$PROGRAM/dolvane-cli
folder=$work/program
program_copy "$folder"
"$DRILL" save "$folder" "$work/a" --seconds "$seconds" --seed 1 --tag A &
a=$!
"$DRILL" save "$folder" "$work/b" --seconds "$seconds" --seed 2 --tag B &
b=$!

# The third writer: dolvane-cli, journalled here from what it reports.
template=$("$CLI" --folder "$folder" catalog list 2>/dev/null | sed -n 's/.*"Import": "\(.*\)".*/\1/p' | head -n 1)
[ -n "$template" ] || fail "no template in the sample catalog"
cli_saves=0
end=$((SECONDS + seconds))
while [ "$SECONDS" -lt "$end" ]; do
    path=$("$CLI" --folder "$folder" wbx save "$template" 2>/dev/null |
        sed -n 's/.*"path": "\(.*\)".*/\1/p')
    [ -n "$path" ] || fail "dolvane-cli reported no saved waybill"
    hash=$(sha1sum "$path" | cut -c1-16)
    printf 'try NEW %s\nok %s %s logged\n' "$hash" "$path" "$hash" >>"$work/cli"
    cli_saves=$((cli_saves + 1))
done
echo "dolvane-cli: $cli_saves saves reported"
wait "$a" || fail "writer A"
wait "$b" || fail "writer B"
"$DRILL" check "$folder" "$work/a" "$work/b" "$work/cli" || fail "state after three writers"
echo "PASSED"
