#!/usr/bin/env bash
# Services for the end-to-end tests: CUPS with a PDF queue "DolvanePDF" (printer-driver-cups-pdf),
# which the printing tests print to and read back, and a queue "DolvaneRefusing" on the same
# backend that rejects every job, for the tests of a printer that turns jobs away. Safe to run
# again: a running cupsd and existing queues are left as they are. Without CUPS it says so and
# the tests skip.
set -u
cd "$(dirname "$0")/../.."
. scripts/lib/common.sh

queue=DolvanePDF
refusing=DolvaneRefusing
if ! command -v cupsd >/dev/null || ! command -v lpadmin >/dev/null; then
    echo "CUPS is not installed: the printing tests through CUPS will be skipped."
    exit 0
fi

if ! lpstat -r 2>/dev/null | grep -q "is running"; then
    as_root cupsd || exit 1
    for _ in $(seq 50); do
        lpstat -r 2>/dev/null | grep -q "is running" && break
        sleep 0.2
    done
    lpstat -r 2>/dev/null | grep -q "is running" || { echo "cupsd did not start"; exit 1; }
fi

ppd=$(ls /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd /usr/share/ppd/cups-pdf/*.ppd 2>/dev/null | head -n1)
if [ -z "$ppd" ]; then
    echo "printer-driver-cups-pdf is not installed: the printing tests through CUPS will be skipped."
    exit 0
fi
for name in "$queue" "$refusing"; do
    lpstat -p "$name" >/dev/null 2>&1 && continue
    # lpadmin warns that PPD drivers are deprecated; only a failure is worth showing.
    out=$(as_root lpadmin -p "$name" -E -v cups-pdf:/ -P "$ppd" 2>&1) || { echo "$out"; exit 1; }
done
as_root cupsenable "$queue" && as_root cupsaccept "$queue" || exit 1
as_root cupsenable "$refusing" && as_root cupsreject -r "rejecting jobs for the tests" "$refusing"
