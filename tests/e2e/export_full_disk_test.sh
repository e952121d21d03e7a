#!/usr/bin/env bash
# A full disk under a real X server: the studio's window on the finish page, Export to a folder whose
# disk is full (the full-disk shim preloaded into the driver), the studio's own box saying so, and a
# screenshot of it. The earlier file of that name stays as it was and nothing else is left there.
# Usage: export_full_disk_test.sh DRIVER SHIM DIST_DIR PICTURE SCREENSHOT_DIR
set -u
driver=$1
shim=$2
dist=$3
picture=$4
shots=$5

if [ -z "${FULL_DISK_E2E_INSIDE:-}" ]; then
  export FULL_DISK_E2E_INSIDE=1
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
export QT_QPA_PLATFORM=xcb
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

studio=$(mktemp -d)
cp "$dist/Pixolan.dll" "$studio/"
for file in loader.dat jp.cab; do   # stand-ins where the launcher or the game cabinet is not built
  if [ -e "$dist/$file" ]; then cp "$dist/$file" "$studio/"; else echo stub > "$studio/$file"; fi
done
out="$studio/out"
mkdir -p "$out" "$shots"
echo "an earlier export" > "$out/Our Holiday.exe"

said=$(LD_PRELOAD="$shim" ASAN_OPTIONS="verify_asan_link_order=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}" \
       timeout 120 "$driver" "$studio" "$picture" "$out/Our Holiday.exe" "$shots/export_full_disk.png")
rc=$?
echo "$said"
[ "$rc" = 0 ] || fail "driver ended with $rc"
echo "$said" | grep -qF "box: There is not enough disk space to export the game. The disk of this folder is full: \"$out\"" ||
  fail "no full-disk box"
echo "$said" | grep -qx "exported 0" || fail "the export did not fail"
echo "$said" | grep -q "successfully" && fail "a success box after a failed export"
[ "$(cat "$out/Our Holiday.exe")" = "an earlier export" ] || fail "the earlier file was changed"
[ "$(ls -A "$out")" = "Our Holiday.exe" ] || fail "files left beside it: $(ls -A "$out")"
ls -A "$studio/projects" 2>/dev/null | grep -q . && fail "scratch folders left: $(ls -A "$studio/projects")"
[ -s "$shots/export_full_disk.png" ] || fail "no screenshot"

rm -rf "$studio"
echo "failures: $failures"
[ "$failures" = 0 ]
