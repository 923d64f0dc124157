#!/usr/bin/env bash
# A large print log listed by dolvane-cli: every record is listed, and the peak resident
# memory of the run stays within 3 times the log's size (DOLVANE_DRILL_RECORDS records, by
# turns with Chinese text and in ASCII; 200,000 make about 50 MB).
. "$(dirname "$0")/lib.sh"
CLI=$PROGRAM/dolvane-cli
records=${DOLVANE_DRILL_RECORDS:-200000}
folder=$work/folder
"$DRILL" log "$folder" "$records" || fail "could not write the log"
size_kb=$(( $(stat -c %s "$folder/UsersLog/PrintLog.xml") / 1024 ))

read -r code rss <<<"$("$DRILL" peak-rss "$CLI" --folder "$folder" log list)"
limit=$((3 * size_kb))
echo "log of $records records, $size_kb kB: exit $code, peak $rss kB (limit $limit)," \
    "$((rss * 100 / size_kb)) % of the log's size"
[ "$code" = 0 ] || fail "log list failed"
[ "$rss" -le "$limit" ] || fail "log list took more than 3 times the log's size"
listed=$("$CLI" --folder "$folder" log list | grep -c '"Key"')
[ "$listed" = "$records" ] || fail "$listed of $records records listed"
echo "PASSED"
