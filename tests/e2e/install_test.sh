#!/usr/bin/env bash
# The suite as a user gets it: `cmake --install` into a fresh prefix (and, where CPack and dpkg are here,
# the .deb unpacked into a fresh root): the program folder, the `Crafton` command, the menu entry and the
# icons; then `Crafton` started from the PATH with a fresh home under its own X server, its home page
# (screenshot installed_home.png), and its projects in XDG data because the program folder is read-only.
# Usage: install_test.sh BUILD_DIR SCREENSHOT_DIR
# Ends with 77 (skipped) when something it needs is absent.
set -u
build=$1
shots=$2

if [ -z "${INSTALL_E2E_INSIDE:-}" ]; then
  for tool in xvfb-run xdotool import; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
  done
  for file in Crafton loader.dat Pixolan.dll jp.cab memory.cab scramble.cab; do
    [ -e "$build/dist/$file" ] || { echo "SKIP: $build/dist/$file is not built (build everything first)"; exit 77; }
  done
  if [ "$(id -u)" = 0 ] && ! command -v setpriv >/dev/null; then
    echo "SKIP: running as root without setpriv: a read-only program folder cannot be shown"
    exit 77
  fi
  export INSTALL_E2E_INSIDE=1
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
. "$(dirname "$0")/wait_end.sh"

# Outside the per-test temporary folder, which only this user may enter: the studio runs as another user
# when this one is root (root writes anywhere, so only another user sees a read-only program folder).
work=$(mktemp -d /tmp/crafton-install.XXXXXX)
chmod 755 "$work"
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
mkdir -p "$shots"
as_user=()
if [ "$(id -u)" = 0 ]; then
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  cp "${XAUTHORITY:-/dev/null}" "$work/xauth" 2>/dev/null && chmod 644 "$work/xauth"
  export XAUTHORITY="$work/xauth"
fi

# The installed files of a tree whose prefix is PREFIX.
check_layout() {
  local prefix=$1 label=$2 size
  for file in Crafton loader.dat Pixolan.dll jp.cab memory.cab scramble.cab help/index.html help/troubleshooting.html \
              help/style.css; do
    [ -f "$prefix/lib/crafton/$file" ] || fail "$label: lib/crafton/$file missing"
  done
  [ -x "$prefix/lib/crafton/Crafton" ] || fail "$label: the program is not executable"
  [ -L "$prefix/bin/Crafton" ] && [ "$(readlink -f "$prefix/bin/Crafton")" = "$(readlink -f "$prefix/lib/crafton/Crafton")" ] ||
    fail "$label: bin/Crafton is not a link to the program"
  [ -f "$prefix/share/applications/crafton.desktop" ] || fail "$label: no menu entry"
  if command -v desktop-file-validate >/dev/null; then
    local errors
    errors=$(desktop-file-validate --no-hints "$prefix/share/applications/crafton.desktop")
    [ -z "$errors" ] || fail "$label: the menu entry is not valid: $errors"
  fi
  for size in 16 22 24 32 48 64 128 256; do
    [ -f "$prefix/share/icons/hicolor/${size}x$size/apps/crafton.png" ] || fail "$label: no ${size}x$size icon"
  done
  [ -f "$prefix/share/icons/hicolor/scalable/apps/crafton.svg" ] || fail "$label: no scalable icon"
}

# Starts `Crafton` from PATH=PREFIX/bin with a fresh home; checks the home page, where projects go, that
# the program folder is untouched, and an orderly end. SHOT names the screenshot (empty: none).
run_installed() {
  local prefix=$1 label=$2 shot=$3
  local home="$work/home-$label" out="$work/probe-$label.txt" err="$work/stderr-$label.txt"
  mkdir -p "$home/runtime"
  chmod 700 "$home/runtime"
  [ ${#as_user[@]} -gt 0 ] && chown -R 65534:65534 "$home"
  [ ${#as_user[@]} -eq 0 ] && chmod -R a-w "$prefix/lib/crafton"   # as root owns /usr/lib after dpkg
  local before
  before=$(ls -A "$prefix/lib/crafton")
  rm -f "$work/input"
  mkfifo "$work/input"
  env -i PATH="$prefix/bin:/usr/bin:/bin" HOME="$home" DISPLAY="$DISPLAY" XAUTHORITY="${XAUTHORITY:-}" \
      XDG_RUNTIME_DIR="$home/runtime" QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy CRAFTON_PROBE=1 \
      ASAN_OPTIONS="${ASAN_OPTIONS:-}" LSAN_OPTIONS="${LSAN_OPTIONS:-}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-}" \
      "${as_user[@]}" sh -c 'cd "$HOME" && exec Crafton' < "$work/input" > "$out" 2> "$err" &
  local pid=$!
  exec 3> "$work/input"
  local wid
  wid=$(timeout 30 xdotool search --sync --onlyvisible --name "^Orv Fotoplay\$" 2>/dev/null | head -1)
  for _ in $(seq 100); do grep -qx "page 0" "$out" && break; sleep 0.1; done
  if [ -z "$wid" ] || ! grep -qx "page 0" "$out"; then
    fail "$label: no home page"
  elif [ -n "$shot" ]; then
    sleep 0.8
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    # The frame is the studio's own: its caption is inside the window.
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$shots/$shot" || fail "$label: screenshot"
  fi
  local projects="$home/.local/share/Orv Fotoplay/projects"
  [ -d "$projects" ] || fail "$label: no projects folder in XDG data ($projects)"
  grep -qF "projects=$projects" "$home/.config/Kelvane Software/registry.ini" 2>/dev/null ||
    fail "$label: the registry does not name the projects folder in XDG data"
  exec 3>&-   # the probe closes the window when its input ends
  wait_end "$pid" 20
  if [ "$rc" = running ]; then
    fail "$label: still running after its input ended"
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  fi
  [ "$rc" = 0 ] || fail "$label: exit code $rc"
  grep -qx "ended" "$out" || fail "$label: no orderly end"
  [ "$(ls -A "$prefix/lib/crafton")" = "$before" ] || fail "$label: the program folder was written"
  if [ "$failures" -ne 0 ]; then cat "$out" "$err"; fi
}

# 1. cmake --install into a fresh prefix.
prefix="$work/prefix"
if cmake --install "$build" --prefix "$prefix" > "$work/install.log" 2>&1; then
  check_layout "$prefix" install
  run_installed "$prefix" install installed_home.png
else
  cat "$work/install.log"
  fail "cmake --install failed"
fi

# 2. The .deb, unpacked into a fresh root as dpkg would install it.
if command -v cpack >/dev/null && command -v dpkg-deb >/dev/null && [ -f "$build/CPackConfig.cmake" ]; then
  if (cd "$work" && cpack --config "$build/CPackConfig.cmake" -B "$work/package" > "$work/cpack.log" 2>&1); then
    deb=$(ls "$work"/package/*.deb | head -1)
    depends=$(dpkg-deb -f "$deb" Depends)
    for need in libqt6widgets6 libsdl2-mixer-2.0-0 libturbojpeg0 libpng16-16 libexif12 libwebp7 libheif1 \
                timgm6mb-soundfont xdg-utils; do
      echo ", $depends," | grep -q ", $need[ ,(]" || fail "deb: $need is not a dependency ($depends)"
    done
    dpkg-deb -x "$deb" "$work/root"
    check_layout "$work/root/usr" deb
    run_installed "$work/root/usr" deb ""
  else
    cat "$work/cpack.log"
    fail "cpack failed"
  fi
else
  echo "note: cpack or dpkg-deb absent, the package is not checked"
fi

if [ "$failures" -ne 0 ]; then exit 1; fi
echo "install: all checks passed"
