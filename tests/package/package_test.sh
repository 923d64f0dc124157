#!/usr/bin/env bash
# The Debian package end to end: built with CPack, unpacked into a scratch root, the installed
# Dolvane and dolvane-cli started with a fresh home. Checks the per-user data folder (seeded,
# a waybill saved there, nothing written under the installed tree), lintian, the ".wbx" MIME
# type and the launcher. Exits 77 (skipped) when a tool is missing.
set -euo pipefail
build="$1"

for tool in cpack dpkg-deb lintian xdg-mime mimetype desktop-file-validate update-desktop-database \
    update-mime-database; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

scratch="$(mktemp -d)"
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    rm -rf "$scratch"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

echo "--- building the package"
(cd "$build" && cpack -G DEB -B "$scratch/pkg" >"$scratch/cpack.log" 2>&1) ||
    { cat "$scratch/cpack.log"; fail "cpack"; }
deb="$(ls "$scratch"/pkg/dolvane_*.deb)"
dpkg-deb -f "$deb" Depends | grep -q libqt6widgets6 || fail "Depends lacks the Qt libraries"

echo "--- lintian"
lintian --tag-display-limit 0 "$deb" >"$scratch/lintian.log" 2>&1 || true
cat "$scratch/lintian.log"
! grep -q '^E:' "$scratch/lintian.log" || fail "lintian reports errors"

root="$scratch/root"
dpkg-deb -x "$deb" "$root"
program="$root/usr/lib/dolvane"
for f in Dolvane dolvane-cli Auxiliary.so Renovo.so; do
    [ -f "$program/$f" ] || fail "$f is not in the program folder"
done
[ "$(readlink -f "$root/usr/bin/dolvane")" = "$(readlink -f "$program/Dolvane")" ] || fail "dolvane link"
[ -f "$root/usr/share/dolvane/ExpressCompany.xml" ] || fail "no sample catalog"
installed_tree() { find "$root" -printf '%p %s %T@\n' | sort; }
installed_tree >"$scratch/tree.before"

# A fresh user: nothing in the environment points at the build tree or the caller's home.
fresh_user() {
    local home="$scratch/$1"
    mkdir -p "$home/run" && chmod 700 "$home/run"
    echo env -i PATH="$root/usr/bin:/usr/bin:/bin" HOME="$home" XDG_RUNTIME_DIR="$home/run" \
        QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 ASAN_OPTIONS=detect_leaks=0
}

echo "--- dolvane-cli, first start of a fresh user"
cli_env="$(fresh_user cli)"
data="$scratch/cli/.local/share/dolvane"
$cli_env dolvane-cli catalog list >"$scratch/catalog.json" || fail "catalog list"
grep -q SampleShunda.png "$scratch/catalog.json" || fail "the catalog was not read"
for f in ExpressCompany.xml WbxConfig.xml FontConfig.xml UsersLog/PrintLog.xml ViewData/SampleShunda.png; do
    [ -f "$data/$f" ] || fail "the data folder was not seeded with $f"
done
for d in UsersData TempFiles Element Coordinate; do [ -d "$data/$d" ] || fail "no $d folder"; done
$cli_env dolvane-cli wbx save 示例顺达快递 张三 13800000000 >"$scratch/save.json" || fail "wbx save"
waybill="$(ls "$data"/UsersData/*.wbx)"
grep -q "$waybill" "$scratch/save.json" || fail "the waybill was not saved in the data folder"
grep -q 'Name="张三"' "$data/UsersLog/PrintLog.xml" || fail "the save was not logged"

echo "--- Dolvane, first start of another fresh user"
app_env="$(fresh_user app)"
$app_env dolvane >"$scratch/app.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
    ls "$scratch"/app/run/dolvane-*.socket >/dev/null 2>&1 && break
    kill -0 "${pids[0]}" 2>/dev/null || { cat "$scratch/app.log"; fail "Dolvane ended"; }
    sleep 0.2
done
ls "$scratch"/app/run/dolvane-*.socket >/dev/null 2>&1 || fail "Dolvane did not start"
[ -f "$scratch/app/.local/share/dolvane/ExpressCompany.xml" ] || fail "Dolvane did not seed"
# A second start with the waybill hands it over and ends at once.
timeout 20 $app_env dolvane "$waybill" || fail "the second start did not hand the file over"
for _ in $(seq 50); do
    grep -qF "$waybill" "$scratch/app/.config/Quillmere/Dolvane.conf" 2>/dev/null && break
    sleep 0.2
done
grep -qF "$waybill" "$scratch/app/.config/Quillmere/Dolvane.conf" || fail "the running Dolvane did not open it"
kill "${pids[0]}"

installed_tree >"$scratch/tree.after"
diff "$scratch/tree.before" "$scratch/tree.after" || fail "something was written under the installed tree"

echo "--- file type and launcher"
mime_env="$(fresh_user mime)"
$mime_env XDG_DATA_HOME="$scratch/mime/.local/share" \
    xdg-mime install --mode user --novendor "$root/usr/share/mime/packages/dolvane.xml"
cp "$waybill" "$scratch/no-extension"
for f in "$waybill" "$scratch/no-extension"; do
    type="$($mime_env xdg-mime query filetype "$f")"
    [ "$type" = application/x-dolvane-wbx ] || fail "xdg-mime gives $type for $f"
done
desktop-file-validate "$root/usr/share/applications/dolvane.desktop" || fail "desktop-file-validate"
# The launcher is what a double-click on a waybill starts.
apps="$scratch/mime/.local/share/applications"
mkdir -p "$apps" && cp "$root/usr/share/applications/dolvane.desktop" "$apps/"
$mime_env update-desktop-database "$apps"
handler="$($mime_env xdg-mime query default application/x-dolvane-wbx)"
[ "$handler" = dolvane.desktop ] || fail "waybills open with '$handler'"
echo "package test passed"
