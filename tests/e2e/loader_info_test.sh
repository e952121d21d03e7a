#!/usr/bin/env bash
# The info dialog shown by xmessage after a stand-in game, answered with Return (its default button, OK):
# it speaks of Linux, not of a Start menu, and starts nothing (no studio is installed where it shows).
# Usage: loader_info_test.sh LOADER_DAT MKPACKAGE SCREENSHOT_DIR
set -u
loader_dat=$1
mkpackage=$2
shots=$3

if [ -z "${LOADER_E2E_INSIDE:-}" ]; then
  export LOADER_E2E_INSIDE=1
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

work=$(mktemp -d)
export TMPDIR="$work/tmp" XDG_CONFIG_HOME="$work/config"
mkdir -p "$TMPDIR" "$XDG_CONFIG_HOME/Kelvane Software" "$work/src" "$work/bin" "$shots"
# xmessage is the dialog program here, whatever else the machine has.
ln -s "$(command -v xmessage)" "$work/bin/xmessage"
printf '#!/bin/sh\n: > "%s/game_ran"\n' "$work" > "$work/src/game.exe"
printf '#!/bin/sh\n: > "%s/setup_ran"\n' "$work" > "$work/src/setup.exe"
printf '#!/bin/sh\n: > "%s/studio_started"\n' "$work" > "$work/Crafton"
chmod +x "$work/Crafton"
printf '[SOFTWARE\\Kelvane Software\\Orv Fotoplay]\nexecute=%s\n' "$work/Crafton" \
  > "$XDG_CONFIG_HOME/Kelvane Software/registry.ini"
(cd "$work/src" && gcab -c -n -z jp.cab game.exe setup.exe) || fail "gcab"
"$mkpackage" "$work/game file.exe" "$loader_dat" "$work/src/jp.cab" || fail "mkpackage"

(cd "$work" && PATH="$work/bin" exec "./game file.exe") &
pid=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --name "^Orv Fotoplay\$" 2>/dev/null | head -1)
if [ -z "$wid" ]; then
  fail "no info dialog"
else
  sleep 0.5
  import -window root "$shots/loader_info_dialog.png" || fail "screenshot"
  [ -e "$work/game_ran" ] || fail "the dialog came before the game"
  [ -e "$work/setup_ran" ] || fail "setup.exe did not run without a studio"
  xdotool windowfocus --sync "$wid" key Return
fi
. "$(dirname "$0")/wait_end.sh"
wait_end "$pid" 10
if [ "$rc" = running ]; then
  fail "the launcher still runs after the answer"
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
fi
[ "$rc" = 0 ] || fail "exit code $rc"
sleep 1
[ -e "$work/studio_started" ] && fail "the dialog started a program although no studio is installed"
left=$(ls -A "$TMPDIR")
[ -z "$left" ] || fail "left in the temporary folder: $left"

rm -rf "$work"
[ "$failures" -eq 0 ] || exit 1
echo "loader info dialog: all checks passed"
