#!/usr/bin/env bash
# Hostile and extreme waybill files: each is read by the waybill reader and shown by
# dolvane-cli, and the peak resident memory of each run may exceed that of a tiny file by at
# most 4 times the file's size plus 8 MB. Files beyond what a waybill can be must be reported
# as damaged.
. "$(dirname "$0")/lib.sh"
CLI=$PROGRAM/dolvane-cli
files=$work/files
mkdir -p "$files"
"$DRILL" hostile "$files" || fail "could not write the files"

peak() { "$DRILL" peak-rss "$@"; } # prints "<exit code> <peak kB>"
read -r _ reader_base <<<"$(peak "$DRILL" read "$files/small.wbx")"
read -r _ cli_base <<<"$(peak "$CLI" wbx show "$files/small.wbx")"
echo "tiny file: reader $reader_base kB, dolvane-cli $cli_base kB"

status=0
# judge LABEL BASE_KB WANTED_EXIT COMMAND...: runs the command on file $name of $size_kb kB and
# checks its exit code and that its peak stays within 4 times the file's size plus 8 MB over
# BASE_KB.
judge() {
    local label=$1 base=$2 want=$3 code rss limit verdict=ok
    shift 3
    read -r code rss <<<"$(peak "$@")"
    limit=$((base + 4 * size_kb + 8192))
    [ "$code" = "$want" ] && [ "$rss" -le "$limit" ] || { verdict=FAULT; status=1; }
    printf '%-22s %8d kB  %-12s exit %s, peak %7d kB (limit %7d)  %s\n' \
        "$name" "$size_kb" "$label:" "$code" "$rss" "$limit" "$verdict"
}
# file, the reader's exit code (0 read, 2 damaged), dolvane-cli's (0 shown, 1 refused)
while read -r name want_read want_cli; do
    f=$files/$name
    size_kb=$(( $(stat -c %s "$f") / 1024 ))
    judge reader "$reader_base" "$want_read" "$DRILL" read "$f"
    judge dolvane-cli "$cli_base" "$want_cli" "$CLI" wbx show "$f"
done <<'LIST'
empty-values-10M.wbx 2 1
empty-values-50M.wbx 2 1
sparse-1G.wbx 2 1
most-values.wbx 0 0
long-value-60M.wbx 0 0
LIST
[ "$status" = 0 ] || fail "a file was misjudged or took too much memory"
echo "PASSED"
