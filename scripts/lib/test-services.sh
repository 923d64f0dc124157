#!/usr/bin/env bash
# Services for the end-to-end tests: CUPS with a PDF queue "DolvanePDF" (printer-driver-cups-pdf),
# which the printing tests print to and read back. Safe to run again: a running cupsd and an
# existing queue are left as they are. Without CUPS it says so and the tests skip.
set -u
cd "$(dirname "$0")/../.."
. scripts/lib/common.sh

queue=DolvanePDF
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

if ! lpstat -p "$queue" >/dev/null 2>&1; then
    ppd=$(ls /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd /usr/share/ppd/cups-pdf/*.ppd 2>/dev/null | head -n1)
    if [ -z "$ppd" ]; then
        echo "printer-driver-cups-pdf is not installed: the printing tests through CUPS will be skipped."
        exit 0
    fi
    # lpadmin warns that PPD drivers are deprecated; only a failure is worth showing.
    out=$(as_root lpadmin -p "$queue" -E -v cups-pdf:/ -P "$ppd" 2>&1) || { echo "$out"; exit 1; }
fi
as_root cupsenable "$queue" && as_root cupsaccept "$queue"
