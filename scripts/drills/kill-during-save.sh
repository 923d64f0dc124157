#!/usr/bin/env bash
# SIGKILL during saves: a saver is started and killed at a random moment, again and again
# (DOLVANE_DRILL_KILLS times, 300 by default). Afterwards every file must parse, every
# reported save must be there, and the next start-up must leave no temporary file and give
# every waybill its log record.
. "$(dirname "$0")/lib.sh"
kills=${DOLVANE_DRILL_KILLS:-300}
folder=$work/program
program_copy "$folder"
journal=$work/journal

midsave=0
started=$SECONDS
for ((k = 1; k <= kills; k++)); do
    "$DRILL" save "$folder" "$journal" --count 1000000 --seed $((k * 7919)) >/dev/null &
    pid=$!
    # 20 to 120 ms: the saver starts, then dies somewhere in its loop.
    sleep "0.$(printf '%03d' $((20 + RANDOM % 100)))"
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    [ "$(tail -n 1 "$journal" 2>/dev/null | cut -d' ' -f1)" = try ] && midsave=$((midsave + 1))
done
echo "kills: $kills, of them in the middle of a save: $midsave, in $((SECONDS - started)) s"
"$DRILL" check "$folder" "$journal" || fail "state after the kills"
leftovers=$(find "$folder" -name '*.dolvane-*' | wc -l)
echo "temporary files left by the kills: $leftovers"
"$DRILL" check "$folder" --repair "$journal" || fail "state after the next start-up"
echo "PASSED"
