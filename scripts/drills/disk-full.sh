#!/usr/bin/env bash
# A full disk: waybills are saved into a program folder on a small file system (a 2 MB tmpfs,
# and an 8 MB ext4 image where loop devices work) that is then filled up. Every save on the
# full disk must be reported as failed (or its log record as not written), and no file that
# was there may change; once there is room again, the next start-up gives every waybill its
# record.
. "$(dirname "$0")/lib.sh"
[ "$(id -u)" = 0 ] || skip "mounting a small file system needs root"

# Saves reported in the journal from line $2 on: "<ok> <failed> <log not written>".
tally() {
    tail -n +"$2" "$1" | awk '$1 == "ok" && $4 != "lognotwritten" { ok++ }
        $1 == "fail" { failed++ } $4 == "lognotwritten" { nolog++ }
        END { printf "%d %d %d", ok, failed, nolog }'
}

drill_on() { # NAME MOUNTPOINT
    local name=$1 mnt=$2
    local folder=$mnt/program journal=$work/journal-$name
    mkdir -p "$folder/UsersData" "$folder/UsersLog"
    "$DRILL" save "$folder" "$journal" --count 40 --seed 1 >/dev/null || fail "$name: first saves"

    # Full: nothing fits.
    dd if=/dev/zero of="$mnt/filler" bs=4k >/dev/null 2>&1
    sync
    local from=$(($(wc -l <"$journal") + 1))
    "$DRILL" save "$folder" "$journal" --count 100 --seed 2 >/dev/null || fail "$name: saves"
    read -r ok failed nolog <<<"$(tally "$journal" "$from")"
    echo "$name, disk full: $failed saves reported failed, $nolog with the log not written, $ok reported saved"
    [ "$ok" -eq 0 ] || fail "$name: saves reported as done on a full disk"
    [ "$failed" -gt 0 ] || fail "$name: no failure reported on a full disk"
    "$DRILL" check "$folder" "$journal" || fail "$name: files changed on a full disk"

    # Nearly full: room for a few saves, then full again.
    truncate -s -64K "$mnt/filler"
    sync
    from=$(($(wc -l <"$journal") + 1))
    "$DRILL" save "$folder" "$journal" --count 200 --seed 3 >/dev/null || fail "$name: saves"
    read -r ok failed nolog <<<"$(tally "$journal" "$from")"
    echo "$name, disk filling up: $ok saved, $failed reported failed, $nolog with the log not written"
    [ "$failed" -gt 0 ] || fail "$name: the disk never filled up"
    "$DRILL" check "$folder" "$journal" || fail "$name: files lost while the disk filled up"

    # Room again: the next start-up records what the full disk kept out of the log.
    rm -f "$mnt/filler"
    "$DRILL" check "$folder" --repair "$journal" || fail "$name: after the next start-up"
}

tmpfs=$work/tmpfs
mkdir -p "$tmpfs"
mount -t tmpfs -o size=2m dolvane-drill "$tmpfs" 2>/dev/null || skip "mount is not permitted here"
cleanups+=("umount '$tmpfs'")
drill_on tmpfs "$tmpfs"

if command -v mkfs.ext4 >/dev/null; then
    ext4=$work/ext4
    mkdir -p "$ext4"
    truncate -s 8M "$work/ext4.img"
    if mkfs.ext4 -q -F "$work/ext4.img" >/dev/null 2>&1 &&
        mount -o loop "$work/ext4.img" "$ext4" 2>/dev/null; then
        cleanups=("umount '$ext4'" "${cleanups[@]}")
        drill_on ext4 "$ext4"
    else
        echo "ext4 image: loop devices are not available here; tmpfs only"
    fi
fi
echo "PASSED"
